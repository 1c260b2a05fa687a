#pragma once

#include <model/scheme.h>

#include <vector>

namespace Tenuro::Analysis {

// Position of a node in the scheme's node order by its id. Ids are usually a compact range, so a
// plain table replaces the scheme's hash lookup on the paths that resolve every link's two ends.
class NodeIndex
{
public:
    explicit NodeIndex(const Model::Scheme &scheme);

    // -1 when the id names no node.
    int operator()(Model::NodeId id) const
    {
        if (m_table.empty())
            return m_scheme.indexOf(id);
        const Model::NodeId k = id - m_first;
        return k >= 0 && k < Model::NodeId(m_table.size()) ? m_table[size_t(k)] : -1;
    }

private:
    const Model::Scheme &m_scheme;
    Model::NodeId m_first = 0;
    std::vector<int> m_table; // empty when the ids are too sparse for a table
};

} // namespace Tenuro::Analysis
