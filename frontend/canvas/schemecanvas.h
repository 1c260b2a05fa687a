#pragma once

#include "edgegeometry.h"
#include "nodefontmetrics.h"
#include "paintstyle.h"
#include "shadowcache.h"

#include <model/scheme.h>

#include <QGraphicsView>
#include <QHash>
#include <QSet>

class QGraphicsScene;

namespace Tenuro::Canvas {

class EdgeLabelBox;
class EdgeLabelLayerItem;
class EdgeLayerItem;
class EdgeLine;
class EdgeRouter;
class NodeCard;
class NodeLayerItem;

// The drawing area of the canvas card: every node, edge line and label of one scheme, in the
// layers edge lines < nodes < labels (< alignment guides), each layer in the scheme's order.
//
// Embedding: construct it over the session's Scheme and put it into the canvas card's layout,
//
//     auto *canvas = new Canvas::SchemeCanvas(session.scheme(), canvasCard);
//     cardLayout->addWidget(canvas);
//     session.scheme().setObserver(canvas); // or forward the observer calls to it
//
// The constructor installs the bundled-font measurer into the scheme (Scheme::setTextMetrics),
// so node sizes follow the same metrics as the drawing, and draws what the scheme already holds;
// its destructor hands the scheme back its stand-in measurer. Unset the scheme's observer before
// the canvas is destroyed.
// As the scheme's observer it draws nodes and edges as they are added, replaced, removed or
// cleared; nodeChanged() reaches it as nodeAdded and redraws that node. Edges are re-routed only
// on request: the refresh pipeline calls allEdges() after every change, and an editor that
// changes one edge's fields calls updEdge(). The selection and the displayed chain are pushed
// in with the set* functions and drawn at once; allEdges() re-applies the highlighted edges.
// For now the view is a fixed fit of the whole scheme (fitView()); panning and zooming come
// with the view.
class SchemeCanvas final : public QGraphicsView, public Model::SchemeObserver
{
    Q_OBJECT

public:
    explicit SchemeCanvas(Model::Scheme &scheme, QWidget *parent = nullptr);
    ~SchemeCanvas() override;

    Model::Scheme &scheme() const { return m_scheme; }
    const NodeFontMetrics &fonts() const { return m_fonts; }

    // Creates the node's drawing (when it has none) and calls updNode.
    void drawNode(const Model::Node &node);
    // Lays the node out (w and h within their limits) and redraws it from its current fields.
    void updNode(Model::NodeId id);
    // Creates the edge's line and label holder (when it has none) and calls updEdge.
    void drawEdge(const Model::Edge &edge);
    // Re-routes the edge, redraws its line in its look and rebuilds its label. Clears the
    // edge's highlighted state.
    void updEdge(const QString &edgeId);
    // updEdge for every edge in list order, then the highlighted edges are marked again.
    void allEdges();
    // Discards every drawing and draws the scheme anew.
    void rebuild();

    void setSelectedNodes(const QSet<Model::NodeId> &ids);
    void setSelectedEdges(const QSet<QString> &ids);
    void setHighlightedNodes(const QSet<Model::NodeId> &ids);
    void setHighlightedEdges(const QSet<QString> &ids);

    // Scales the view to show the whole scheme (zoom 0.62 to 2.15, 84 units of margin) and
    // centres it.
    void fitView();

    NodeLayerItem *nodeLayer() const { return m_nodeLayer; }
    NodeCard *nodeCard(Model::NodeId id) const;
    EdgeLayerItem *edgeLayer() const { return m_edgeLayer; }
    EdgeLine *edgeLine(const QString &edgeId) const;
    EdgeLabelLayerItem *labelLayer() const { return m_labelLayer; }
    EdgeLabelBox *edgeLabel(const QString &edgeId) const;

    // Model::SchemeObserver
    void nodeAdded(const Model::Node &node) override;
    void nodeRemoved(Model::NodeId id) override;
    void edgeAdded(const Model::Edge &edge) override;
    void edgeRemoved(const QString &edgeId) override;
    void cleared() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct EdgeDrawingItems
    {
        EdgeLine *line = nullptr;
        EdgeLabelBox *label = nullptr;
    };

    void updEdgeWith(const Model::Edge &edge, const EdgeRouter *router);
    void updEdgeDrawing(const Model::Edge &edge, const EdgeDrawingItems &items,
                        const EdgeRouter *router);
    void clearDrawings();

    Model::Scheme &m_scheme;
    const NodeFontMetrics &m_fonts;
    PaintStyle m_style;
    ShadowCache m_shadows;
    QGraphicsScene *m_graphicsScene;
    EdgeLayerItem *m_edgeLayer;
    NodeLayerItem *m_nodeLayer;
    EdgeLabelLayerItem *m_labelLayer;
    QHash<QString, EdgeDrawingItems> m_edges;
    Polyline m_routeBuffer; // swapped with each line's storage, so routing allocates nothing
    QSet<Model::NodeId> m_selectedNodes;
    QSet<QString> m_selectedEdges;
    QSet<Model::NodeId> m_highlightedNodes;
    QSet<QString> m_highlightedEdges;
};

} // namespace Tenuro::Canvas
