#pragma once

#include "componentsearch.h"
#include "nodeidlists.h"

#include <model/scheme.h>

#include <optional>
#include <vector>

namespace Tenuro::Analysis {

// For every node in scheme order, the nodes it owns: one entry per ownership link in edge order
// (parallel links repeat an entry, a link to itself lists the node under itself). Entries are
// positions in `nodes`.
struct OwnerAdjacency
{
    std::vector<Model::NodeId> nodes;
    std::vector<int>
        offsets; // the owned entries of nodes[k] are targets[offsets[k] .. offsets[k + 1])
    std::vector<int> targets;
    std::vector<const Model::Edge *> links; // the link behind each entry of targets

    IndexGraph graph() const { return {offsets, targets}; }
    std::vector<Model::NodeId> ownedOf(int k) const;
};

OwnerAdjacency buildOwnerAdj(const Model::Scheme &scheme);

// The first directed cycle a three-colour depth-first search meets (roots in scheme order,
// successors in adjacency order), as node ids whose last entry repeats the first; nothing when
// the links hold no cycle.
std::optional<std::vector<Model::NodeId>> findCycleDirected(const OwnerAdjacency &adj);

// Strongly connected components of the ownership links, each a list of node ids.
NodeIdLists kosarajuSCCs(const OwnerAdjacency &adj);

} // namespace Tenuro::Analysis
