#include "json.h"

#include "jsonreader.h"

namespace Tenuro::Model {

namespace {

JsonParseResult parse(std::string_view utf8, bool firstValueOnly)
{
    JsonParseResult result;
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF
        && static_cast<unsigned char>(utf8[1]) == 0xBB
        && static_cast<unsigned char>(utf8[2]) == 0xBF)
        utf8.remove_prefix(3);

    JsonReader reader(utf8);
    if (firstValueOnly ? reader.readFirst(result.value) : reader.read(result.value))
        result.ok = true;
    else
        result.error = reader.error();
    return result;
}

} // namespace

JsonParseResult parseJson(std::string_view utf8)
{
    return parse(utf8, false);
}

JsonParseResult parseFirstJsonValue(std::string_view utf8)
{
    return parse(utf8, true);
}

} // namespace Tenuro::Model
