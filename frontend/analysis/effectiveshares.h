#pragma once

#include <model/scheme.h>

#include <vector>

namespace Tenuro::Analysis {

class OwnerGraph;

// Effective shares are fractions up to this factor (1000 %); a fully self-held group that reaches
// the target grows without bound and ends here.
constexpr double MAX_EFFECTIVE_FRACTION = 10;
// The fixed-point fallback stops when no value moves by this much, or after the pass limit.
constexpr double FIXED_POINT_EPS = 1e-10;
constexpr int FIXED_POINT_MAX_PASSES = 5000;

struct NodeShare
{
    Model::NodeId id = 0;
    double pct = 0; // effective share in the target, percent, 0..1000
};

// Every node's effective share in node t, in ascending id order; empty when t names no node.
std::vector<NodeShare> ultimate(const Model::Scheme &scheme, Model::NodeId t);

// The effective shares of the nodes that can reach the target; every other node holds exactly 0.
struct UpstreamShares
{
    std::vector<int> nodes;  // node indices, the target first
    std::vector<double> pct; // share of nodes[k], percent, 0..1000
};
UpstreamShares upstreamShares(const OwnerGraph &graph, int target);

} // namespace Tenuro::Analysis
