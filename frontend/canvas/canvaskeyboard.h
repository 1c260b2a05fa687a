#pragma once

#include <model/scheme.h>

#include <QPointF>

namespace Tenuro::Canvas {

// The node whose centre lies nearest to `from` in the direction of the arrow key `key`
// (Qt::Key_Left, _Right, _Up or _Down), `skip` left out. Nodes off to the side count as farther
// than nodes straight ahead, so the selection moves the way the arrow points. None when no node
// lies that way.
Model::NodeChoice nearestInDirection(const Model::Scheme &scheme, QPointF from, int key,
                                     Model::NodeChoice skip);

} // namespace Tenuro::Canvas
