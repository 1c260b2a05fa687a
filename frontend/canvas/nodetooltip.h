#pragma once

#include <QString>

namespace Tenuro::Model {
struct Node;
}

namespace Tenuro::Canvas {

// The whole text of a node's card for its tooltip: the name, the kind and ОГРН, ИНН and the whole note,
// as rich text that shows the user's characters literally.
QString nodeToolTip(const Model::Node &node);

} // namespace Tenuro::Canvas
