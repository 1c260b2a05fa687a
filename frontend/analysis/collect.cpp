#include "collect.h"

#include "chains.h"
#include "effectiveshares.h"
#include "ownergraph.h"

#include <model/values.h>

#include <algorithm>

namespace Tenuro::Analysis {

QString choiceName(const Model::Scheme &scheme, std::optional<Model::NodeId> id)
{
    if (!id)
        return QStringLiteral("Не выбрано");
    const Model::Node *node = scheme.node(*id);
    return node ? node->name : QStringLiteral("Неизвестно");
}

CalculationResult collect(const Model::Scheme &scheme, const CalculationRequest &request)
{
    return collect(OwnerGraph(scheme), request);
}

CalculationResult collect(const OwnerGraph &graph, const CalculationRequest &request)
{
    const Model::Scheme &scheme = graph.scheme();
    CalculationResult result;
    result.s = request.source;
    result.t = request.target;
    result.sName = choiceName(scheme, request.source);
    result.tName = choiceName(scheme, request.target);
    if (!request.source || !request.target)
        return result;
    const int target = scheme.indexOf(*request.target);
    if (target < 0)
        return result;

    // Only nodes that reach the target hold anything in it, so the system is solved over them
    // alone; the same set prunes the chain search.
    const UpstreamShares upstream = upstreamShares(graph, target);

    std::vector<size_t> order;
    order.reserve(upstream.nodes.size());
    for (size_t k = 0; k < upstream.nodes.size(); ++k) {
        if (!(upstream.pct[k] > 0))
            continue;
        const Model::Node &node = scheme.nodes()[size_t(upstream.nodes[k])];
        if (request.onlyPersons && !Model::isPerson(node))
            continue;
        order.push_back(k);
    }
    const auto idOf = [&](size_t k) { return graph.idAt(upstream.nodes[k]); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return idOf(a) < idOf(b); });
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return upstream.pct[a] > upstream.pct[b]; });
    result.items.reserve(order.size());
    for (const size_t k : order) {
        const Model::Node &node = scheme.nodes()[size_t(upstream.nodes[k])];
        result.items.push_back({node.id, node, upstream.pct[k]});
    }

    const int source = scheme.indexOf(*request.source);
    if (source < 0)
        return result;
    std::vector<char> reaches(size_t(graph.size()), 0);
    for (size_t k = 0; k < upstream.nodes.size(); ++k) {
        reaches[size_t(upstream.nodes[k])] = 1;
        if (upstream.nodes[k] == source)
            result.pct = upstream.pct[k];
    }
    result.paths = findPaths(graph, source, target, reaches, &result.chainsTruncated);
    return result;
}

} // namespace Tenuro::Analysis
