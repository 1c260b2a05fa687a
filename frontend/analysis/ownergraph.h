#pragma once

#include <model/scheme.h>

#include <vector>

namespace Tenuro::Analysis {

// Ownership links of a scheme as index arrays. A node's index is its position in the scheme's node
// order; links whose ends name no node are left out. Both directions keep the scheme's edge order,
// so parallel links stay separate entries and the owned lists come out as owned() gives them.
class OwnerGraph
{
public:
    explicit OwnerGraph(const Model::Scheme &scheme);

    const Model::Scheme &scheme() const { return m_scheme; }
    int size() const { return m_size; }
    int indexOf(Model::NodeId id) const { return m_scheme.indexOf(id); }
    Model::NodeId idAt(int index) const { return m_scheme.nodes()[size_t(index)].id; }

    // Links leaving node i: [outBegin(i), outEnd(i)) into outTarget()/outEdge().
    int outBegin(int i) const { return m_outOffsets[size_t(i)]; }
    int outEnd(int i) const { return m_outOffsets[size_t(i) + 1]; }
    int outTarget(int k) const { return m_outTargets[size_t(k)]; }
    int inBegin(int i) const { return m_inOffsets[size_t(i)]; }
    int inEnd(int i) const { return m_inOffsets[size_t(i) + 1]; }
    int inSource(int k) const { return m_inSources[size_t(k)]; }
    // The direct share of the k-th incoming link as a fraction, limited to 0..1.
    double inFraction(int k) const { return m_inFractions[size_t(k)]; }

    // Nodes from which `target` can be reached over ownership links, the target first, then in
    // breadth-first order of the backward walk.
    std::vector<int> upstreamOf(int target) const;

private:
    const Model::Scheme &m_scheme;
    int m_size = 0;
    std::vector<int> m_outOffsets;
    std::vector<int> m_outTargets;
    std::vector<int> m_inOffsets;
    std::vector<int> m_inSources;
    std::vector<double> m_inFractions;
};

// The share a link contributes to the calculation, as a fraction: a missing or non-numeric share
// counts as 0, anything else is limited to 0..100 %.
double linkFraction(const Model::Edge &edge);

} // namespace Tenuro::Analysis
