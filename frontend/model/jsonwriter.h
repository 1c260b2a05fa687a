#pragma once

#include "json.h"

#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

namespace Tenuro::Model {

// Shortest decimal text that reads back to the same double: plain decimal from 1e-6 up to
// below 1e21 (whole numbers without a point), otherwise d.ddde±x. Non-finite values give "null".
std::string formatJsonNumber(double value);
void appendJsonNumber(std::string &out, double value);
// A whole number as read from JSON: itself within the exact range of a double, else as that double.
void appendJsonWholeNumber(std::string &out, std::int64_t value);
// A string as compact JSON writes it, quotes included.
void appendCompactJsonString(std::string &out, std::string_view text);
// The same for text held as UTF-16, written in UTF-8.
void appendCompactJsonString(std::string &out, QStringView text);
// A string as the settings file's normal form writes it, quotes included.
void appendNormalFormJsonString(std::string &out, std::string_view text);
// How many leading bytes of `text` the normal form copies unchanged: up to the first quote,
// backslash, control character, < > &, line or paragraph separator or invalid UTF-8.
size_t normalFormPlainLength(std::string_view text);

// Compact JSON, members in document order, escaping only what JSON requires.
std::string writeCompactJson(const Json &value);

// The scheme file layout: two-space indentation, one member or element per line,
// members in document order, no line break after the last closing brace.
std::string writeDocumentJson(const Json &value);

// The settings file's normal form: as the document layout, but the members of every
// object are sorted by the bytes of their keys, and < > & U+2028 U+2029 are escaped;
// invalid UTF-8 becomes \ufffd.
std::string writeNormalFormJson(const Json &value);

} // namespace Tenuro::Model
