#pragma once

#include "nodeidlists.h"

#include <model/scheme.h>

#include <QString>

#include <vector>

namespace Tenuro::Analysis {

class OwnerGraph;

// The nodes that `id` owns directly: one entry per ownership link leaving it, in edge order.
std::vector<Model::NodeId> owned(const Model::Scheme &scheme, Model::NodeId id);

// Every simple chain of ownership links from s to t, depth first along the edge order. A chain
// ends at t and never runs through it; each parallel link makes its own copy of a chain. When s
// is t the only chain is that node alone.
ChainList findPaths(const Model::Scheme &scheme, Model::NodeId s, Model::NodeId t);
// The same over a prepared graph, when the caller already knows which nodes reach the target.
ChainList findPaths(const OwnerGraph &graph, int source, int target,
                    const std::vector<char> &reachesTarget);

// The share carried by a chain, percent: the product of the stored (unclamped) shares of the first
// ownership link of each hop; 0 for fewer than two nodes or a hop without a link.
double pathPct(const Model::Scheme &scheme, std::span<const Model::NodeId> chain);

// The chain as text: names joined by " → ", a missing node as "#{id}".
QString pText(const Model::Scheme &scheme, std::span<const Model::NodeId> chain);

} // namespace Tenuro::Analysis
