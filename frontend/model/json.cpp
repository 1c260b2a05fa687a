#include "json.h"

namespace Tenuro::Model {

namespace {

// Deepest nesting of the text, counted without building anything, so that a hostile document
// never reaches the parser's or the destructor's recursion.
bool nestingWithinLimit(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

// Builds the document like the library's own builder, but gives every object room for its keys
// up front: the library's ordered object is a vector of pairs with a const key, which cannot be
// moved, so each growth would deep-copy every member already parsed (a whole scheme, for the
// settings document's later keys).
class DocumentBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    static constexpr size_t OBJECT_ROOM = 16;

    Json root;
    std::string error;

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(number_integer_t value) { return place(value); }
    bool number_unsigned(number_unsigned_t value) { return place(value); }
    bool number_float(number_float_t value, const string_t &) { return place(value); }
    bool string(string_t &value) { return place(std::move(value)); }
    bool binary(binary_t &value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        Json *object = slot();
        *object = Json::object();
        object->get_ref<Json::object_t &>().reserve(OBJECT_ROOM);
        m_stack.push_back(object);
        return true;
    }
    bool key(string_t &name)
    {
        m_member = &(*m_stack.back())[std::move(name)];
        return true;
    }
    bool end_object()
    {
        m_stack.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        Json *array = slot();
        *array = Json::array();
        m_stack.push_back(array);
        return true;
    }
    bool end_array()
    {
        m_stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        error = e.what();
        return false;
    }

private:
    // Where the next value goes: the root, the end of the open array or the member just named.
    Json *slot()
    {
        if (m_stack.empty())
            return &root;
        Json *top = m_stack.back();
        if (top->is_array()) {
            top->get_ref<Json::array_t &>().emplace_back();
            return &top->get_ref<Json::array_t &>().back();
        }
        return m_member;
    }
    template<typename T>
    bool place(T &&value)
    {
        *slot() = Json(std::forward<T>(value));
        return true;
    }

    std::vector<Json *> m_stack;
    Json *m_member = nullptr;
};

QString readerMessage(const char *what)
{
    QString text = QString::fromUtf8(what);
    // "[json.exception.parse_error.101] parse error at line 1, ..." → "parse error at line 1, ..."
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1String("] "));
        if (close > 0)
            text = text.mid(close + 2);
    }
    return text;
}

} // namespace

JsonParseResult parseJson(std::string_view utf8)
{
    JsonParseResult result;
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF
        && static_cast<unsigned char>(utf8[1]) == 0xBB && static_cast<unsigned char>(utf8[2]) == 0xBF)
        utf8.remove_prefix(3);

    if (!nestingWithinLimit(utf8, MAX_JSON_DEPTH)) {
        result.error = QStringLiteral("JSON nested deeper than %1 levels").arg(MAX_JSON_DEPTH);
        return result;
    }
    try {
        DocumentBuilder builder;
        if (Json::sax_parse(utf8.begin(), utf8.end(), &builder)) {
            result.value = std::move(builder.root);
            result.ok = true;
        } else {
            result.error = readerMessage(builder.error.c_str());
        }
    } catch (const Json::exception &e) {
        result.error = readerMessage(e.what());
    }
    return result;
}

} // namespace Tenuro::Model
