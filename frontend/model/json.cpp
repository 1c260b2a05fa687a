#include "json.h"

#include "jsonreader.h"

namespace Tenuro::Model {

JsonParseResult parseJson(std::string_view utf8)
{
    JsonParseResult result;
    if (utf8.size() >= 3 && static_cast<unsigned char>(utf8[0]) == 0xEF
        && static_cast<unsigned char>(utf8[1]) == 0xBB
        && static_cast<unsigned char>(utf8[2]) == 0xBF)
        utf8.remove_prefix(3);

    JsonReader reader(utf8);
    if (reader.read(result.value))
        result.ok = true;
    else
        result.error = reader.error();
    return result;
}

} // namespace Tenuro::Model
