#include "jsonreader.h"

#include "jsonscan.h"

namespace Tenuro::Model {

namespace {

constexpr size_t OBJECT_ROOM = 16;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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

bool JsonReader::readFirst(Json &out)
{
    skipSpace();
    return value(out);
}

bool JsonReader::atEnd()
{
    skipSpace();
    return m_p == m_end;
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
    while (m_p < m_end && isJsonSpace(*m_p))
        ++m_p;
}

bool JsonReader::value(Json &out)
{
    if (m_p == m_end)
        return fail("текст кончился, ожидалось значение");
    switch (*m_p) {
    case '{':
        return nested(&JsonReader::object, out);
    case '[':
        return nested(&JsonReader::array, out);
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

bool JsonReader::nested(bool (JsonReader::*read)(Json &), Json &out)
{
    // Bounding the depth here bounds this reader's recursion and the document's.
    if (m_depth == MAX_JSON_DEPTH) {
        m_error = QStringLiteral("JSON вложен глубже %1 уровней").arg(MAX_JSON_DEPTH);
        return false;
    }
    ++m_depth;
    const bool ok = (this->*read)(out);
    --m_depth;
    return ok;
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
    JsonScanFault fault;
    const char *next = scanJsonString(m_p, m_end, out, fault);
    if (!next) {
        m_p = fault.at;
        return fail(fault.what);
    }
    m_p = next;
    return true;
}

bool JsonReader::number(Json &out)
{
    JsonNumber number;
    JsonScanFault fault;
    const char *next = scanJsonNumber(m_p, m_end, number, fault);
    if (!next) {
        m_p = fault.at;
        return fail(fault.what);
    }
    m_p = next;
    if (number.whole)
        out = Json::number_integer_t(number.integer);
    else
        out = number.real;
    return true;
}

} // namespace Tenuro::Model
