#include "ownergraph.h"

#include "nodeindex.h"

#include <algorithm>
#include <cmath>

namespace Tenuro::Analysis {

double linkFraction(const Model::Edge &edge)
{
    if (!edge.pct || std::isnan(*edge.pct))
        return 0;
    return std::clamp(*edge.pct, 0.0, 100.0) / 100;
}

OwnerGraph::OwnerGraph(const Model::Scheme &scheme)
    : m_scheme(scheme)
    , m_size(int(scheme.nodes().size()))
{
    struct Link
    {
        int owner;
        int owned;
        double fraction;
    };
    const NodeIndex indexOf(scheme);
    std::vector<Link> links;
    links.reserve(scheme.edges().size());
    for (const Model::Edge &edge : scheme.edges()) {
        if (!edge.isOwner)
            continue;
        const int owner = indexOf(edge.ownerId);
        const int owned = indexOf(edge.ownedId);
        if (owner < 0 || owned < 0)
            continue;
        links.push_back({owner, owned, linkFraction(edge)});
    }

    // Counting sort by either end keeps the edge order within each node's list.
    const size_t n = size_t(m_size);
    m_outOffsets.assign(n + 1, 0);
    m_inOffsets.assign(n + 1, 0);
    for (const Link &link : links) {
        ++m_outOffsets[size_t(link.owner) + 1];
        ++m_inOffsets[size_t(link.owned) + 1];
    }
    for (size_t i = 0; i < n; ++i) {
        m_outOffsets[i + 1] += m_outOffsets[i];
        m_inOffsets[i + 1] += m_inOffsets[i];
    }
    m_outTargets.resize(links.size());
    m_inSources.resize(links.size());
    m_inFractions.resize(links.size());
    std::vector<int> outFill(m_outOffsets.begin(), m_outOffsets.end() - 1);
    std::vector<int> inFill(m_inOffsets.begin(), m_inOffsets.end() - 1);
    for (const Link &link : links) {
        m_outTargets[size_t(outFill[size_t(link.owner)]++)] = link.owned;
        const size_t k = size_t(inFill[size_t(link.owned)]++);
        m_inSources[k] = link.owner;
        m_inFractions[k] = link.fraction;
    }
}

std::vector<int> OwnerGraph::upstreamOf(int target) const
{
    std::vector<int> reached{target};
    std::vector<char> seen(size_t(m_size), 0);
    seen[size_t(target)] = 1;
    for (size_t head = 0; head < reached.size(); ++head) {
        const int v = reached[head];
        for (int k = inBegin(v); k < inEnd(v); ++k) {
            const int owner = m_inSources[size_t(k)];
            if (!seen[size_t(owner)]) {
                seen[size_t(owner)] = 1;
                reached.push_back(owner);
            }
        }
    }
    return reached;
}

} // namespace Tenuro::Analysis
