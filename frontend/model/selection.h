#pragma once

#include "node.h"

#include <QString>

#include <optional>

namespace Tenuro::Model {

// The selected node or edge of the canvas; at most one of the two is set. Neither saved nor
// undone: ids stay as they are when the drawings are rebuilt.
struct Selection
{
    std::optional<NodeId> node;
    QString edge; // empty when no edge is selected

    bool isEmpty() const { return !node && edge.isEmpty(); }
};

} // namespace Tenuro::Model
