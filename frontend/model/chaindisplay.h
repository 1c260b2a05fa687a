#pragma once

#include "node.h"

#include <vector>

namespace Tenuro::Model {

// The chains of the last calculation and the one the user chose to mark on the scheme. Written
// by the calculation panel, read by the canvas when it marks the chain again after a redraw.
struct ChainDisplay
{
    std::vector<std::vector<NodeId>> pathsData; // node ids from source to target, per chain
    int activePath = -1;                        // index into pathsData; -1 when none is chosen
    bool pathShowOnScheme = false;

    const std::vector<NodeId> *shownChain() const
    {
        if (!pathShowOnScheme || activePath < 0 || activePath >= int(pathsData.size()))
            return nullptr;
        return &pathsData[size_t(activePath)];
    }
};

} // namespace Tenuro::Model
