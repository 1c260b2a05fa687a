#include "jsonwriter.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace Tenuro::Model {

namespace {

struct Layout
{
    bool pretty = false;
    bool sortKeys = false;
    bool extraEscapes = false; // < > & U+2028 U+2029, invalid UTF-8 as U+FFFD
};

void appendHex4(std::string &out, unsigned value)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
size_t validUtf8Length(std::string_view s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    size_t len = 0;
    unsigned cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
        || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

// Bytes that end a run of bytes copied as they are: in compact JSON only what JSON requires
// escaping; in the normal form also < > & and every byte from 0x80, whose sequences are checked.
struct StopBytes
{
    bool stops[256] = {};

    constexpr explicit StopBytes(bool extraEscapes)
    {
        for (int c = 0; c < 0x20; ++c)
            stops[c] = true;
        stops[int('"')] = stops[int('\\')] = true;
        if (extraEscapes) {
            stops[int('<')] = stops[int('>')] = stops[int('&')] = true;
            for (int c = 0x80; c < 0x100; ++c)
                stops[c] = true;
        }
    }
};

constexpr StopBytes COMPACT_STOPS(false);
constexpr StopBytes NORMAL_FORM_STOPS(true);

bool isLineOrParagraphSeparator(std::string_view s, size_t i)
{
    // U+2028 and U+2029 are E2 80 A8 / E2 80 A9.
    return static_cast<unsigned char>(s[i]) == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80
           && (static_cast<unsigned char>(s[i + 2]) == 0xA8
               || static_cast<unsigned char>(s[i + 2]) == 0xA9);
}

// The escape of a quote, a backslash or a control character.
void appendRequiredEscape(std::string &out, unsigned char c)
{
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        appendHex4(out, c);
        return;
    }
}

// The end of the run from `i` that is copied unchanged; in the normal form valid multi-byte
// sequences other than the two separators belong to the run.
size_t plainRunEnd(std::string_view s, size_t i, const bool *stops)
{
    const size_t n = s.size();
    while (i < n) {
        const unsigned char r = static_cast<unsigned char>(s[i]);
        if (!stops[r]) {
            ++i;
            continue;
        }
        if (r >= 0x80) {
            // Two-byte sequences (Cyrillic among them) need no further check.
            if (r >= 0xC2 && r <= 0xDF && i + 1 < n
                && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
            const size_t len = validUtf8Length(s, i);
            if (len != 0 && !(len == 3 && isLineOrParagraphSeparator(s, i))) {
                i += len;
                continue;
            }
        }
        break;
    }
    return i;
}

void appendString(std::string &out, std::string_view s, const Layout &layout)
{
    const bool *stops = layout.extraEscapes ? NORMAL_FORM_STOPS.stops : COMPACT_STOPS.stops;
    out += '"';
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const size_t run = plainRunEnd(s, i, stops);
        if (run > i) {
            out.append(s.data() + i, run - i);
            i = run;
            if (i == n)
                break;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == '"' || c == '\\') {
            appendRequiredEscape(out, c);
            ++i;
            continue;
        }
        if (c == '<' || c == '>' || c == '&') {
            appendHex4(out, c);
            ++i;
            continue;
        }
        // Here only an invalid sequence or one of the two separators stops the run.
        if (validUtf8Length(s, i) == 0) {
            appendHex4(out, 0xFFFD);
            ++i;
            continue;
        }
        appendHex4(out, static_cast<unsigned char>(s[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
        i += 3;
    }
    out += '"';
}

void newline(std::string &out, const Layout &layout, int depth)
{
    if (!layout.pretty)
        return;
    out += '\n';
    out.append(size_t(depth) * 2, ' ');
}

void appendValue(std::string &out, const Json &value, const Layout &layout, int depth);

void appendObject(std::string &out, const Json &value, const Layout &layout, int depth)
{
    if (value.empty()) {
        out += "{}";
        return;
    }
    QVarLengthArray<std::pair<const std::string *, const Json *>, 16> members;
    members.reserve(qsizetype(value.size()));
    for (auto it = value.begin(); it != value.end(); ++it)
        members.emplace_back(&it.key(), &it.value());
    if (layout.sortKeys) {
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return *a.first < *b.first; });
    }
    out += '{';
    bool first = true;
    for (const auto &[key, member] : members) {
        if (!first)
            out += ',';
        first = false;
        newline(out, layout, depth + 1);
        appendString(out, *key, layout);
        out += layout.pretty ? ": " : ":";
        appendValue(out, *member, layout, depth + 1);
    }
    newline(out, layout, depth);
    out += '}';
}

void appendArray(std::string &out, const Json &value, const Layout &layout, int depth)
{
    if (value.empty()) {
        out += "[]";
        return;
    }
    out += '[';
    bool first = true;
    for (const Json &element : value) {
        if (!first)
            out += ',';
        first = false;
        newline(out, layout, depth + 1);
        appendValue(out, element, layout, depth + 1);
    }
    newline(out, layout, depth);
    out += ']';
}

void appendValue(std::string &out, const Json &value, const Layout &layout, int depth)
{
    switch (value.type()) {
    case Json::value_t::object:
        appendObject(out, value, layout, depth);
        break;
    case Json::value_t::array:
        appendArray(out, value, layout, depth);
        break;
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string &>(), layout);
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        appendJsonWholeNumber(out, value.get<Json::number_integer_t>());
        break;
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        appendJsonNumber(out, value.get<double>());
        break;
    default: // null, discarded, binary
        out += "null";
        break;
    }
}

std::string write(const Json &value, const Layout &layout)
{
    std::string out;
    appendValue(out, value, layout, 0);
    return out;
}

// Plain decimals of at most 15 significant digits, the usual coordinates and shares, without the
// general shortest-digits search: the first count of decimals whose rounding reads back to the
// value gives the shortest form. Below 1e15 after scaling, the rounding of the scaled value is
// the exact nearest integer, and two different decimals of at most 15 significant digits never
// read back to the same double, so the result is the one the general search finds. False when
// the value needs more digits or lies outside the plain range; nothing is appended then.
bool appendShortDecimal(std::string &out, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-6 && magnitude < 1e15))
        return false;
    double scale = 10;
    for (int decimals = 1; decimals <= 21; ++decimals, scale *= 10) {
        const double scaled = magnitude * scale;
        if (scaled >= 1e15)
            return false;
        const long long whole = std::llround(scaled);
        char digits[24];
        char *digitsEnd = std::to_chars(digits, digits + sizeof digits, whole).ptr;
        const int count = int(digitsEnd - digits);

        char text[48];
        char *p = text;
        if (count <= decimals) {
            *p++ = '0';
            *p++ = '.';
            for (int i = count; i < decimals; ++i)
                *p++ = '0';
            p = std::copy(digits, digitsEnd, p);
        } else {
            p = std::copy(digits, digitsEnd - decimals, p);
            *p++ = '.';
            p = std::copy(digitsEnd - decimals, digitsEnd, p);
        }
        double back = 0;
        const auto res = std::from_chars(text, p, back);
        if (res.ec == std::errc() && back == magnitude) {
            if (value < 0)
                out += '-';
            out.append(text, p);
            return true;
        }
    }
    return false;
}

} // namespace

void appendJsonNumber(std::string &out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Whole numbers well inside the exact range print as integers.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        out.append(buf, res.ptr);
        return;
    }

    if (appendShortDecimal(out, value))
        return;

    // Shortest round-trip digits as d.ddde±x, then laid out by magnitude.
    char sci[64];
    const char *end
        = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char *p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int count = 0;
    while (p < end && *p != 'e') {
        if (*p != '.')
            digits[count++] = *p;
        ++p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    if (negative)
        out += '-';
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        const int pointPos = exponent + 1; // digits before the decimal point
        if (pointPos <= 0) {
            out += "0.";
            out.append(size_t(-pointPos), '0');
            out.append(digits, size_t(count));
        } else if (pointPos >= count) {
            out.append(digits, size_t(count));
            out.append(size_t(pointPos - count), '0');
        } else {
            out.append(digits, size_t(pointPos));
            out += '.';
            out.append(digits + pointPos, size_t(count - pointPos));
        }
        return;
    }
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits + 1, size_t(count - 1));
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
    out.append(buf, res.ptr);
}

void appendJsonWholeNumber(std::string &out, std::int64_t value)
{
    constexpr std::int64_t exactLimit = std::int64_t(1) << 53;
    if (value > -exactLimit && value < exactLimit) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, res.ptr);
        return;
    }
    appendJsonNumber(out, double(value));
}

std::string formatJsonNumber(double value)
{
    std::string out;
    appendJsonNumber(out, value);
    return out;
}

void appendCompactJsonString(std::string &out, std::string_view text)
{
    appendString(out, text, Layout{});
}

void appendCompactJsonString(std::string &out, QStringView text)
{
    // Encoded to UTF-8 on the way, as QString::toUtf8 does (a lone surrogate becomes '?').
    out += '"';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\')
                appendRequiredEscape(out, static_cast<unsigned char>(c));
            else
                out += char(c);
        } else if (c < 0x800) {
            const char bytes[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            out.append(bytes, 2);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            const char bytes[4] = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)),
                                   char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
            out.append(bytes, 4);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out += '?';
        } else {
            const char bytes[3]
                = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            out.append(bytes, 3);
        }
    }
    out += '"';
}

size_t normalFormPlainLength(std::string_view text)
{
    return plainRunEnd(text, 0, NORMAL_FORM_STOPS.stops);
}

void appendNormalFormJsonString(std::string &out, std::string_view text)
{
    appendString(out, text, Layout{true, true, true});
}

std::string writeCompactJson(const Json &value)
{
    return write(value, Layout{});
}

std::string writeDocumentJson(const Json &value)
{
    return write(value, Layout{true, false, false});
}

std::string writeNormalFormJson(const Json &value)
{
    return write(value, Layout{true, true, true});
}

} // namespace Tenuro::Model
