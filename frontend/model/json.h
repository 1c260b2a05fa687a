#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace Tenuro::Model {

// Parsed JSON keeps the members in document order; our own writers decide the order on the way out.
using Json = nlohmann::ordered_json;

// Deepest nesting any reader of ours accepts; the readers refuse deeper input before recursing
// into it.
constexpr int MAX_JSON_DEPTH = 512;

struct JsonParseResult
{
    bool ok = false;
    Json value;
    QString error; // the reader's description of the fault, empty when ok
};

// Parses one JSON value from UTF-8 text. A leading byte-order mark is skipped.
JsonParseResult parseJson(std::string_view utf8);
inline JsonParseResult parseJson(const QByteArray &utf8)
{
    return parseJson(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// Parses the first JSON value of the text and ignores anything after it (answers of outside
// services that may append data).
JsonParseResult parseFirstJsonValue(std::string_view utf8);

// Gives an object room for its members before they are added: growing the library's ordered
// object copies every member already in it.
inline void reserveMembers(Json &object, size_t count)
{
    object.get_ref<Json::object_t &>().reserve(count);
}

inline QString toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
inline std::string toStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

} // namespace Tenuro::Model
