#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

namespace Tenuro::Model {

// Rewrites JSON text in the settings file's normal form (see writeNormalFormJson) straight from
// the text, without building a document: the same output as parsing it and writing the result,
// at a fraction of the cost for the large payloads of every autosave. Appends to `out` and
// returns true; returns false for text the reader would refuse (too deep included), leaving
// `out` in an unspecified state: the caller then asks the reader for its description.
bool rewriteInNormalForm(std::string_view text, std::string &out);
bool rewriteInNormalForm(std::string_view text, QByteArray &out);

} // namespace Tenuro::Model
