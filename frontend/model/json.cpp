#include "json.h"

#include "jsonreader.h"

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

} // namespace

JsonParseResult parseJson(std::string_view utf8)
{
    JsonParseResult result;
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF
        && static_cast<unsigned char>(utf8[1]) == 0xBB
        && static_cast<unsigned char>(utf8[2]) == 0xBF)
        utf8.remove_prefix(3);

    if (!nestingWithinLimit(utf8, MAX_JSON_DEPTH)) {
        result.error = QStringLiteral("JSON вложен глубже %1 уровней").arg(MAX_JSON_DEPTH);
        return result;
    }
    JsonReader reader(utf8);
    if (reader.read(result.value))
        result.ok = true;
    else
        result.error = reader.error();
    return result;
}

} // namespace Tenuro::Model
