#pragma once

#include <model/scheme.h>

#include <QHash>

#include <span>

namespace Tenuro::Analysis {

// Shares of chains for a whole list at once: the first ownership link of every hop is looked up
// in a table built once, instead of scanning the edges per hop.
class ChainShares
{
public:
    explicit ChainShares(const Model::Scheme &scheme);

    // Percent; see pathPct().
    double pathPct(std::span<const Model::NodeId> chain) const;

private:
    // Stored share of the first ownership link from owner to owned; missing and NaN count as 0.
    QHash<std::pair<Model::NodeId, Model::NodeId>, double> m_firstLink;
};

} // namespace Tenuro::Analysis
