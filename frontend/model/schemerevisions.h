#pragma once

#include "scheme.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace Tenuro::Model {

// Tells whether what the side panels read of a scheme has changed since it was last looked at:
// the nodes with their texts, in order, and the links' ends, shares and marks, in order.
// Positions, sizes, shapes and the drawing of links are not part of it, so a moved node or a
// bent link leaves both revisions as they are.
class SchemeRevisions
{
public:
    // Compares the scheme with the one seen last and moves the revisions that differ.
    void update(const Scheme &scheme);

    quint64 nodes() const { return m_nodesRevision; }
    quint64 links() const { return m_linksRevision; }

private:
    struct NodeFacts
    {
        NodeId id = 0;
        QString name;
        QString kind;
        QString ogrn;
        QString inn;
        QString extra;
    };
    struct LinkFacts
    {
        NodeId owner = 0;
        NodeId owned = 0;
        std::optional<double> pct;
        bool isOwner = false;
        bool isEio = false;
    };

    bool sameNodes(const std::vector<Node> &nodes) const;
    bool sameLinks(const std::vector<Edge> &edges) const;

    std::vector<NodeFacts> m_nodes;
    std::vector<LinkFacts> m_links;
    quint64 m_nodesRevision = 0;
    quint64 m_linksRevision = 0;
    bool m_seen = false;
};

} // namespace Tenuro::Model
