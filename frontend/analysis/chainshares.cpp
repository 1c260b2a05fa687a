#include "chainshares.h"

#include <cmath>

namespace Tenuro::Analysis {

ChainShares::ChainShares(const Model::Scheme &scheme)
{
    m_firstLink.reserve(qsizetype(scheme.edges().size()));
    for (const Model::Edge &edge : scheme.edges()) {
        if (!edge.isOwner)
            continue;
        const double pct = edge.pct && !std::isnan(*edge.pct) ? *edge.pct : 0.0;
        const std::pair<Model::NodeId, Model::NodeId> hop{edge.ownerId, edge.ownedId};
        if (!m_firstLink.contains(hop))
            m_firstLink.insert(hop, pct);
    }
}

double ChainShares::pathPct(std::span<const Model::NodeId> chain) const
{
    if (chain.size() < 2)
        return 0;
    double share = 100;
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const auto it = m_firstLink.constFind({chain[k], chain[k + 1]});
        if (it == m_firstLink.cend())
            return 0;
        share *= *it / 100;
    }
    return share;
}

} // namespace Tenuro::Analysis
