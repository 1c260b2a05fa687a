#include "owneradjacency.h"

#include "nodeindex.h"

namespace Tenuro::Analysis {

std::vector<Model::NodeId> OwnerAdjacency::ownedOf(int k) const
{
    std::vector<Model::NodeId> result;
    for (int e = offsets[size_t(k)]; e < offsets[size_t(k) + 1]; ++e)
        result.push_back(nodes[size_t(targets[size_t(e)])]);
    return result;
}

OwnerAdjacency buildOwnerAdj(const Model::Scheme &scheme)
{
    OwnerAdjacency adj;
    const size_t n = scheme.nodes().size();
    adj.nodes.reserve(n);
    for (const Model::Node &node : scheme.nodes())
        adj.nodes.push_back(node.id);

    const NodeIndex indexOf(scheme);
    struct Link
    {
        int owner;
        int owned;
        const Model::Edge *edge;
    };
    std::vector<Link> links;
    links.reserve(scheme.edges().size());
    for (const Model::Edge &edge : scheme.edges()) {
        if (!edge.isOwner)
            continue;
        const int owner = indexOf(edge.ownerId);
        const int owned = indexOf(edge.ownedId);
        if (owner >= 0 && owned >= 0)
            links.push_back({owner, owned, &edge});
    }
    adj.offsets.assign(n + 1, 0);
    for (const Link &link : links)
        ++adj.offsets[size_t(link.owner) + 1];
    for (size_t i = 0; i < n; ++i)
        adj.offsets[i + 1] += adj.offsets[i];
    adj.targets.resize(links.size());
    adj.links.resize(links.size());
    std::vector<int> fill(adj.offsets.begin(), adj.offsets.end() - 1);
    for (const Link &link : links) {
        const size_t at = size_t(fill[size_t(link.owner)]++);
        adj.targets[at] = link.owned;
        adj.links[at] = link.edge;
    }
    return adj;
}

std::optional<std::vector<Model::NodeId>> findCycleDirected(const OwnerAdjacency &adj)
{
    enum Colour : char { White, Grey, Black };
    const int n = int(adj.nodes.size());
    std::vector<char> colour(size_t(n), White);
    std::vector<int> pathPos(size_t(n), -1);
    // The current search path, each node with the position of its next owned entry.
    std::vector<std::pair<int, int>> path;

    for (int root = 0; root < n; ++root) {
        if (colour[size_t(root)] != White)
            continue;
        colour[size_t(root)] = Grey;
        pathPos[size_t(root)] = 0;
        path.emplace_back(root, adj.offsets[size_t(root)]);
        while (!path.empty()) {
            auto &[v, next] = path.back();
            if (next == adj.offsets[size_t(v) + 1]) {
                colour[size_t(v)] = Black;
                path.pop_back();
                continue;
            }
            const int w = adj.targets[size_t(next++)];
            if (colour[size_t(w)] == Grey) {
                std::vector<Model::NodeId> cycle;
                for (size_t k = size_t(pathPos[size_t(w)]); k < path.size(); ++k)
                    cycle.push_back(adj.nodes[size_t(path[k].first)]);
                cycle.push_back(adj.nodes[size_t(w)]);
                return cycle;
            }
            if (colour[size_t(w)] == White) {
                colour[size_t(w)] = Grey;
                pathPos[size_t(w)] = int(path.size());
                path.emplace_back(w, adj.offsets[size_t(w)]);
            }
        }
    }
    return std::nullopt;
}

NodeIdLists kosarajuSCCs(const OwnerAdjacency &adj)
{
    const IndexGraph forward = adj.graph();
    const OwnedIndexGraph reverse = reversed(forward);
    const Components components = stronglyConnectedComponents(forward, reverse.view());
    NodeIdLists result;
    result.reserve(size_t(components.count()), components.nodes.size());
    for (int c = 0; c < components.count(); ++c) {
        for (int k = components.starts[size_t(c)]; k < components.starts[size_t(c) + 1]; ++k)
            result.push(adj.nodes[size_t(components.nodes[size_t(k)])]);
        result.close();
    }
    return result;
}

} // namespace Tenuro::Analysis
