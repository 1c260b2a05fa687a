#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Tenuro::Panels {

// For each start node, how many nodes it reaches, itself included, in a graph over 0..n-1 given
// as compressed rows (the successors of v are targets[offsets[v] .. offsets[v + 1])). Works on
// the condensation: every strongly connected group reaches what its successors reach plus
// itself, taken as bitsets in reverse topological order, a band of node columns at a time so
// that the bitsets stay within about `budgetBytes` whatever the size of the graph.
std::vector<int> reachCounts(std::span<const int> offsets, std::span<const int> targets,
                             std::span<const int> starts, size_t budgetBytes = size_t(2) << 20);

} // namespace Tenuro::Panels
