#pragma once

#include <span>
#include <vector>

namespace Tenuro::Analysis {

// A graph over indices 0..n-1 in compressed rows: the successors of v are
// targets[offsets[v] .. offsets[v + 1]).
struct IndexGraph
{
    std::span<const int> offsets;
    std::span<const int> targets;

    int size() const { return int(offsets.size()) - 1; }
};

// Strongly connected components by Kosaraju's two passes, both walks iterative. The first pass
// starts from the nodes in index order and follows successors in list order; the second takes the
// nodes in reverse finishing order along `reverse`. Components come out in topological order of
// the condensation (a component before every component it reaches), each in the order the second
// walk entered its nodes.
struct Components
{
    std::vector<int> nodes;  // grouped by component
    std::vector<int> starts; // component c is nodes[starts[c] .. starts[c + 1])

    int count() const { return int(starts.size()) - 1; }
};
Components stronglyConnectedComponents(const IndexGraph &forward, const IndexGraph &reverse);

// Reverse of a graph; each node's predecessors in the order the forward lists meet them.
struct OwnedIndexGraph
{
    std::vector<int> offsets;
    std::vector<int> targets;

    IndexGraph view() const { return {offsets, targets}; }
};
OwnedIndexGraph reversed(const IndexGraph &graph);

} // namespace Tenuro::Analysis
