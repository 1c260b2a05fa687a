#include "nodeidlists.h"

namespace Tenuro::Analysis {

std::vector<std::vector<Model::NodeId>> NodeIdLists::toVectors() const
{
    std::vector<std::vector<Model::NodeId>> result;
    result.reserve(m_ends.size());
    for (const Sequence ids : *this)
        result.emplace_back(ids.begin(), ids.end());
    return result;
}

} // namespace Tenuro::Analysis
