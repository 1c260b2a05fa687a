#include "nodeindex.h"

#include <algorithm>

namespace Tenuro::Analysis {

NodeIndex::NodeIndex(const Model::Scheme &scheme)
    : m_scheme(scheme)
{
    const std::vector<Model::Node> &nodes = scheme.nodes();
    if (nodes.empty())
        return;
    const auto [low, high] = std::minmax_element(
        nodes.begin(), nodes.end(),
        [](const Model::Node &a, const Model::Node &b) { return a.id < b.id; });
    // A table at most a few times the node count; otherwise the hash lookup stays.
    const Model::NodeId span = high->id - low->id; // ids are unique, so span >= size - 1
    if (span < 0 || span >= Model::NodeId(4 * nodes.size() + 64))
        return;
    m_first = low->id;
    m_table.assign(size_t(span) + 1, -1);
    for (size_t i = 0; i < nodes.size(); ++i)
        m_table[size_t(nodes[i].id - m_first)] = int(i);
}

} // namespace Tenuro::Analysis
