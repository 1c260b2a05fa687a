#include "jsonreader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Tenuro::Model {

namespace {

constexpr size_t OBJECT_ROOM = 16;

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

} // namespace

JsonReader::JsonReader(std::string_view text)
    : m_begin(text.data())
    , m_p(text.data())
    , m_end(text.data() + text.size())
{}

bool JsonReader::read(Json &out)
{
    skipSpace();
    if (!value(out))
        return false;
    skipSpace();
    if (m_p != m_end)
        return fail("после значения идёт лишний текст");
    return true;
}

bool JsonReader::fail(const char *what)
{
    int line = 1;
    const char *lineStart = m_begin;
    for (const char *c = m_begin; c < m_p && c < m_end; ++c) {
        if (*c == '\n') {
            ++line;
            lineStart = c + 1;
        }
    }
    const int column = int(QString::fromUtf8(lineStart, qsizetype(m_p - lineStart)).size()) + 1;
    m_error = QStringLiteral("неверный JSON, строка %1, позиция %2: %3")
                  .arg(line)
                  .arg(column)
                  .arg(QString::fromUtf8(what));
    return false;
}

void JsonReader::skipSpace()
{
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
        ++m_p;
}

bool JsonReader::value(Json &out)
{
    if (m_p == m_end)
        return fail("текст кончился, ожидалось значение");
    switch (*m_p) {
    case '{':
        return object(out);
    case '[':
        return array(out);
    case '"': {
        std::string text;
        if (!string(text))
            return false;
        out = std::move(text);
        return true;
    }
    case 't':
        return literal("true", Json(true), out);
    case 'f':
        return literal("false", Json(false), out);
    case 'n':
        return literal("null", Json(nullptr), out);
    default:
        if (*m_p == '-' || isDigit(*m_p))
            return number(out);
        return fail("ожидалось значение");
    }
}

bool JsonReader::literal(std::string_view word, Json value, Json &out)
{
    if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
        return fail("ожидалось значение");
    m_p += word.size();
    out = std::move(value);
    return true;
}

bool JsonReader::object(Json &out)
{
    ++m_p; // {
    out = Json::object();
    out.get_ref<Json::object_t &>().reserve(OBJECT_ROOM);
    skipSpace();
    if (m_p < m_end && *m_p == '}') {
        ++m_p;
        return true;
    }
    for (;;) {
        skipSpace();
        if (m_p == m_end || *m_p != '"')
            return fail("ожидалось имя поля в кавычках");
        std::string key;
        if (!string(key))
            return false;
        skipSpace();
        if (m_p == m_end || *m_p != ':')
            return fail("ожидалось «:»");
        ++m_p;
        skipSpace();
        if (!value(out[std::move(key)]))
            return false;
        skipSpace();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            continue;
        }
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        return fail("ожидалось «,» или «}»");
    }
}

bool JsonReader::array(Json &out)
{
    ++m_p; // [
    out = Json::array();
    auto &elements = out.get_ref<Json::array_t &>();
    skipSpace();
    if (m_p < m_end && *m_p == ']') {
        ++m_p;
        return true;
    }
    for (;;) {
        skipSpace();
        elements.emplace_back();
        if (!value(elements.back()))
            return false;
        skipSpace();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            continue;
        }
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        return fail("ожидалось «,» или «]»");
    }
}

bool JsonReader::string(std::string &out)
{
    ++m_p; // opening quote
    for (;;) {
        const char *run = m_p;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\'
               && static_cast<unsigned char>(*m_p) >= 0x20)
            ++m_p;
        out.append(run, size_t(m_p - run));
        if (m_p == m_end)
            return fail("строка не закрыта");
        const char c = *m_p;
        if (c == '"') {
            ++m_p;
            return true;
        }
        if (c != '\\')
            return fail("управляющий символ внутри строки");
        ++m_p;
        if (m_p == m_end)
            return fail("строка не закрыта");
        switch (*m_p++) {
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
            if (!unicodeEscape(out))
                return false;
            break;
        default:
            --m_p;
            return fail("неверная escape-последовательность");
        }
    }
}

bool JsonReader::unicodeEscape(std::string &out)
{
    const auto hex4 = [this](char32_t &unit) {
        if (m_end - m_p < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = hexValue(m_p[i]);
            if (v < 0)
                return false;
            unit = unit * 16 + char32_t(v);
        }
        m_p += 4;
        return true;
    };
    char32_t unit = 0;
    if (!hex4(unit))
        return fail("после \\u нужны четыре шестнадцатеричные цифры");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low = 0;
        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
            return fail("непарный суррогат в \\u");
        m_p += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return fail("непарный суррогат в \\u");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return fail("непарный суррогат в \\u");
    }
    appendUtf8(out, unit);
    return true;
}

bool JsonReader::number(Json &out)
{
    const char *start = m_p;
    bool whole = true;
    if (*m_p == '-')
        ++m_p;
    if (m_p == m_end || !isDigit(*m_p))
        return fail("неверное число");
    if (*m_p == '0') {
        ++m_p;
    } else {
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && *m_p == '.') {
        whole = false;
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("неверное число");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        whole = false;
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("неверное число");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (whole) {
        Json::number_integer_t integer = 0;
        const auto res = std::from_chars(start, m_p, integer);
        if (res.ec == std::errc() && res.ptr == m_p) {
            out = integer;
            return true;
        }
    }
    double real = 0;
    const auto res = std::from_chars(start, m_p, real);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinity, or zero for a vanishing magnitude.
        bool tiny = false;
        for (const char *c = start; c < m_p; ++c) {
            if (*c == 'e' || *c == 'E') {
                tiny = c + 1 < m_p && c[1] == '-';
                break;
            }
        }
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        real = *start == '-' ? -magnitude : magnitude;
    } else if (res.ec != std::errc()) {
        return fail("неверное число");
    }
    out = real;
    return true;
}

} // namespace Tenuro::Model
