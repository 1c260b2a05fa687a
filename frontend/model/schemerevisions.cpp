#include "schemerevisions.h"

#include <cmath>

namespace Tenuro::Model {

namespace {

// A share that did not read as a number is NaN; it equals itself here.
bool sameShare(const std::optional<double> &a, const std::optional<double> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

} // namespace

void SchemeRevisions::update(const Scheme &scheme)
{
    const bool first = !m_seen;
    m_seen = true;
    if (first || !sameNodes(scheme.nodes())) {
        ++m_nodesRevision;
        m_nodes.clear();
        m_nodes.reserve(scheme.nodes().size());
        for (const Node &n : scheme.nodes())
            m_nodes.push_back({n.id, n.name, n.kind, n.ogrn, n.inn, n.extra});
    }
    if (first || !sameLinks(scheme.edges())) {
        ++m_linksRevision;
        m_links.clear();
        m_links.reserve(scheme.edges().size());
        for (const Edge &e : scheme.edges())
            m_links.push_back({e.ownerId, e.ownedId, e.pct, e.isOwner, e.isEio});
    }
}

bool SchemeRevisions::sameNodes(const std::vector<Node> &nodes) const
{
    if (nodes.size() != m_nodes.size())
        return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        const NodeFacts &f = m_nodes[i];
        if (n.id != f.id || n.name != f.name || n.kind != f.kind || n.ogrn != f.ogrn
            || n.inn != f.inn || n.extra != f.extra)
            return false;
    }
    return true;
}

bool SchemeRevisions::sameLinks(const std::vector<Edge> &edges) const
{
    if (edges.size() != m_links.size())
        return false;
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge &e = edges[i];
        const LinkFacts &f = m_links[i];
        if (e.ownerId != f.owner || e.ownedId != f.owned || e.isOwner != f.isOwner
            || e.isEio != f.isEio || !sameShare(e.pct, f.pct))
            return false;
    }
    return true;
}

} // namespace Tenuro::Model
