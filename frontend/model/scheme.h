#pragma once

#include "edge.h"
#include "json.h"
#include "node.h"
#include "nodelayout.h"
#include "schemechange.h"

#include <QHash>
#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace Tenuro::Model {

// Told about every change of the scheme, once per operation or batch, after it happened.
class SchemeObserver
{
public:
    virtual ~SchemeObserver() = default;
    virtual void schemeChanged(const SchemeChangeSet &changes) = 0;
};

// The one scheme of a running program: nodes in insertion order keyed by id, edges in order.
//
// It changes only through the operations below. Each tells the observers what changed (which
// node or link, which fields, with the values before and after), so views update only what an
// edit touched and the history records every edit from the same report. Operations between
// beginBatch() and endBatch() reach the observers as one set.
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
    int edgeIndexOf(const QString &edgeId) const { return m_edgeIndex.value(edgeId, -1); }
    const Node *node(NodeId id) const;
    const Edge *edge(const QString &edgeId) const;

    // A node made from the given values: id 0 takes the next free id; the name, kind, colour
    // theme and shape are normalised as the loader does and the node is laid out. Returns the
    // stored node's id.
    NodeId addNode(Node node);
    void removeNode(NodeId id); // with its edges
    // Copies the given fields from `values` into the node of the same id, then lays it out.
    void setNode(const Node &values, NodeFields fields);
    void moveNode(NodeId id, QPointF topLeft);
    void resizeNode(NodeId id, double w, double h);

    // Appends the edge (an empty id takes a fresh one; the share and label are kept within
    // their ranges). Does not check that its ends exist. Returns the stored edge's id.
    QString addEdge(Edge edge);
    // The same for a record of a scheme document, read by the loader's rules (an import, a
    // fixture). The interface builds Node and Edge values instead.
    const Node &addNode(const Json &record);
    const Edge &addEdge(const Json &record);
    void removeEdge(const QString &edgeId);
    // Copies the given fields from `values` into the edge of the same id.
    void setEdge(const Edge &values, EdgeFields fields);
    void setEdgeLabel(const QString &edgeId, double labelT, std::optional<double> labelW);

    void clear(); // no nodes, no edges, nextId 1
    // Replaces the whole content by the document's (refusals are checked by the caller,
    // see checkSchemeDocument).
    void loadDocument(const Json &document);
    // Does a recorded set again (forward) or takes it back. Taking back a load keeps the loaded
    // content in the set, for doing it again.
    void apply(SchemeChangeSet &changes, bool forward);

    void beginBatch();
    void endBatch();

    // The scheme document, built afresh.
    Json data() const;

    void addObserver(SchemeObserver *observer);
    void removeObserver(SchemeObserver *observer);
    void setTextMetrics(const NodeTextMetrics *metrics);
    const NodeTextMetrics &textMetrics() const { return *m_metrics; }

private:
    Node nodeFromRecord(const Json &record, const QPointF *defaultPos);
    Edge edgeFromRecord(const Json &record) const;
    void insertNodeAt(int index, Node node);
    void eraseNodeAt(int index);
    void insertEdgeAt(int index, Edge edge);
    void eraseEdgeAt(int index);
    void reindexNodesFrom(int index);
    void reindexEdgesFrom(int index);
    std::shared_ptr<const SchemeContent> content() const;
    void setContent(const SchemeContent &content);
    void record(SchemeChange change);
    void notify();

    std::vector<Node> m_nodes;
    QHash<NodeId, int> m_index;
    std::vector<Edge> m_edges;
    QHash<QString, int> m_edgeIndex;
    NodeId m_nextId = 1;
    std::vector<SchemeObserver *> m_observers;
    SchemeChangeSet m_pending; // what the running operation or batch changed so far
    int m_batchDepth = 0;
    ApproxNodeTextMetrics m_approxMetrics;
    const NodeTextMetrics *m_metrics = nullptr;
};

// Opens a batch for its lifetime.
class SchemeBatch
{
public:
    explicit SchemeBatch(Scheme &scheme)
        : m_scheme(scheme)
    {
        m_scheme.beginBatch();
    }
    ~SchemeBatch() { m_scheme.endBatch(); }
    SchemeBatch(const SchemeBatch &) = delete;
    SchemeBatch &operator=(const SchemeBatch &) = delete;

private:
    Scheme &m_scheme;
};

// A node with the loader's defaults: what a node record without members gives.
Node defaultNode();

// defPos(i): three columns 280 apart, rows 180 apart, from (120, 120).
QPointF defPos(int index);

// Checks the refusal rules of the document reader. Returns an empty text when the document
// can be loaded, else the reason.
QString checkSchemeDocument(const Json &document);

} // namespace Tenuro::Model
