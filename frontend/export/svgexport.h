#pragma once

#include <QByteArray>

#include <optional>

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Export {

// The scheme as an SVG picture of the same region and look as the PNG, drawn by the shared
// painters with texts kept as text (searchable, selectable), one SVG unit per scheme unit.
// Nothing when the scheme has no nodes; empty bytes when the picture cannot be written.
std::optional<QByteArray> buildSchemeSvg(const Model::Scheme &scheme);

} // namespace Tenuro::Export
