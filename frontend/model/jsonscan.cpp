#include "jsonscan.h"

#include <charconv>
#include <limits>

namespace Tenuro::Model {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The bytes that end a run of plain string bytes: the quote, the backslash, control characters.
struct StringStops
{
    bool stops[256] = {};
    constexpr StringStops()
    {
        for (int c = 0; c < 0x20; ++c)
            stops[c] = true;
        stops[int('"')] = stops[int('\\')] = true;
    }
};
constexpr StringStops STRING_STOPS;

const char *failAt(JsonScanFault &fault, const char *at, const char *what)
{
    fault.at = at;
    fault.what = what;
    return nullptr;
}

// Four hex digits at p; false (and p unchanged) when they are not there.
bool hex4(const char *&p, const char *end, char32_t &unit)
{
    if (end - p < 4)
        return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int v = hexValue(p[i]);
        if (v < 0)
            return false;
        unit = unit * 16 + char32_t(v);
    }
    p += 4;
    return true;
}

// The code point of the \u escape whose hex digits start at p, a surrogate pair included.
const char *unicodeEscape(const char *p, const char *end, std::string &out, JsonScanFault &fault)
{
    char32_t unit = 0;
    if (!hex4(p, end, unit))
        return failAt(fault, p, "после \\u нужны четыре шестнадцатеричные цифры");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low = 0;
        if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
            return failAt(fault, p, "непарный суррогат в \\u");
        p += 2;
        if (!hex4(p, end, low) || low < 0xDC00 || low > 0xDFFF)
            return failAt(fault, p, "непарный суррогат в \\u");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return failAt(fault, p, "непарный суррогат в \\u");
    }
    appendUtf8(out, unit);
    return p;
}

} // namespace

const char *scanJsonString(const char *p, const char *end, std::string &out, JsonScanFault &fault)
{
    ++p; // opening quote
    for (;;) {
        const char *run = p;
        while (p < end && !STRING_STOPS.stops[static_cast<unsigned char>(*p)])
            ++p;
        out.append(run, size_t(p - run));
        if (p == end)
            return failAt(fault, p, "строка не закрыта");
        const char c = *p;
        if (c == '"')
            return p + 1;
        if (c != '\\')
            return failAt(fault, p, "управляющий символ внутри строки");
        ++p;
        if (p == end)
            return failAt(fault, p, "строка не закрыта");
        switch (*p++) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
            p = unicodeEscape(p, end, out, fault);
            if (!p)
                return nullptr;
            break;
        default:
            return failAt(fault, p - 1, "неверная escape-последовательность");
        }
    }
}

const char *scanJsonNumber(const char *p, const char *end, JsonNumber &out, JsonScanFault &fault)
{
    const char *start = p;
    bool whole = true;
    if (*p == '-')
        ++p;
    if (p == end || !isDigit(*p))
        return failAt(fault, p, "неверное число");
    if (*p == '0') {
        ++p;
    } else {
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && *p == '.') {
        whole = false;
        ++p;
        if (p == end || !isDigit(*p))
            return failAt(fault, p, "неверное число");
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        whole = false;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !isDigit(*p))
            return failAt(fault, p, "неверное число");
        while (p < end && isDigit(*p))
            ++p;
    }
    if (whole) {
        const auto res = std::from_chars(start, p, out.integer);
        if (res.ec == std::errc() && res.ptr == p) {
            out.whole = true;
            return p;
        }
    }
    out.whole = false;
    const auto res = std::from_chars(start, p, out.real);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinity, or zero for a vanishing magnitude.
        bool tiny = false;
        for (const char *c = start; c < p; ++c) {
            if (*c == 'e' || *c == 'E') {
                tiny = c + 1 < p && c[1] == '-';
                break;
            }
        }
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        out.real = *start == '-' ? -magnitude : magnitude;
    } else if (res.ec != std::errc()) {
        return failAt(fault, p, "неверное число");
    }
    return p;
}

} // namespace Tenuro::Model
