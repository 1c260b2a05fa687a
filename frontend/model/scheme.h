#pragma once

#include "edge.h"
#include "json.h"
#include "node.h"
#include "nodelayout.h"

#include <QHash>
#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace Tenuro::Model {

// Told about every node and edge that enters or leaves the scheme, so that drawings follow the model.
class SchemeObserver
{
public:
    virtual ~SchemeObserver() = default;
    virtual void nodeAdded(const Node &node) = 0; // also when it replaced a node with the same id
    virtual void nodeRemoved(NodeId id) = 0;
    virtual void edgeAdded(const Edge &edge) = 0;
    virtual void edgeRemoved(const QString &edgeId) = 0;
    virtual void cleared() = 0;
};

// The one scheme of a running program: nodes in insertion order keyed by id, edges in order.
class Scheme
{
public:
    Scheme();
    Scheme(const Scheme &) = delete;
    Scheme &operator=(const Scheme &) = delete;

    const std::vector<Node> &nodes() const { return m_nodes; }
    const std::vector<Edge> &edges() const { return m_edges; }
    NodeId nextId() const { return m_nextId; }

    bool contains(NodeId id) const { return m_index.contains(id); }
    // Position of the node in the node order, or -1.
    int indexOf(NodeId id) const { return m_index.value(id, -1); }
    const Node *node(NodeId id) const;
    Node *node(NodeId id); // callers that change a node tell the observer via nodeChanged()
    const Edge *edge(const QString &edgeId) const;
    Edge *edge(const QString &edgeId);

    // Makes a node from a record by the normalisation rules, lays it out and stores it under
    // its id (a node with the same id is replaced in place). Does not run the refresh pipeline.
    const Node &addNode(const Json &record);
    // As above; a record without x or y (or with null) takes that coordinate of defaultPos.
    const Node &addNode(const Json &record, const QPointF *defaultPos);
    // Makes an edge from a record and appends it. Does not check that its ends exist.
    const Edge &addEdge(const Json &record);

    void removeNode(NodeId id); // with its edges
    void removeEdge(const QString &edgeId);
    void nodeChanged(NodeId id); // re-applies layout and tells the observer
    void clear();                // no nodes, no edges, nextId 1

    // The scheme document, built afresh.
    Json data() const;
    // Replaces the whole content by the document's (refusals are checked by the caller,
    // see checkSchemeDocument). Does not run the refresh pipeline.
    void loadDocument(const Json &document);

    void setObserver(SchemeObserver *observer) { m_observer = observer; }
    void setTextMetrics(const NodeTextMetrics *metrics);
    const NodeTextMetrics &textMetrics() const { return *m_metrics; }

private:
    std::vector<Node> m_nodes;
    QHash<NodeId, int> m_index;
    std::vector<Edge> m_edges;
    NodeId m_nextId = 1;
    SchemeObserver *m_observer = nullptr;
    ApproxNodeTextMetrics m_approxMetrics;
    const NodeTextMetrics *m_metrics = nullptr;
};

// defPos(i): three columns 280 apart, rows 180 apart, from (120, 120).
QPointF defPos(int index);

// Checks the refusal rules of the document reader. Returns an empty text when the document
// can be loaded, else the reason.
QString checkSchemeDocument(const Json &document);

} // namespace Tenuro::Model
