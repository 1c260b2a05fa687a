#include "schemecanvas.h"

#include "edgelabellayeritem.h"
#include "edgelayeritem.h"
#include "nodelayeritem.h"

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace Tenuro::Canvas {

using namespace Model;

namespace {

constexpr double FIT_MARGIN = 84;
constexpr double FIT_MIN_ZOOM = 0.62;
constexpr double FIT_MAX_ZOOM = 2.15;
// The scene never grows with its items (that would scan them all on every change).
const QRectF SCENE_RECT(-1.0e6, -1.0e6, 2.0e6, 2.0e6);

} // namespace

SchemeCanvas::SchemeCanvas(Scheme &scheme, QWidget *parent)
    : QGraphicsView(parent)
    , m_scheme(scheme)
    , m_fonts(NodeFontMetrics::shared())
    , m_style(PaintStyle::canvas())
    , m_graphicsScene(new QGraphicsScene(this))
    , m_edgeLayer(new EdgeLayerItem(m_style))
    , m_nodeLayer(new NodeLayerItem(m_style, m_shadows))
    , m_labelLayer(new EdgeLabelLayerItem(m_style))
{
    // Items are rebuilt on every change; a BSP index would be rebuilt with them.
    m_graphicsScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_graphicsScene->setSceneRect(SCENE_RECT);
    setScene(m_graphicsScene);
    // Added to a scene that has its view, so that the view tracks the pointer for their hovers.
    m_graphicsScene->addItem(m_edgeLayer);
    m_graphicsScene->addItem(m_nodeLayer);
    m_graphicsScene->addItem(m_labelLayer);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState
                         | QGraphicsView::DontAdjustForAntialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Схема"));

    m_scheme.setTextMetrics(&m_fonts);
    rebuild();
}

SchemeCanvas::~SchemeCanvas()
{
    // The scheme may outlive the drawing area; it must not keep measuring through it.
    m_scheme.setTextMetrics(nullptr);
}

void SchemeCanvas::drawNode(const Node &node)
{
    if (!m_nodeLayer->card(node.id)) {
        NodeCard *card = m_nodeLayer->add(node.id);
        card->setSelected(m_selectedNodes.contains(node.id));
        card->setHighlighted(m_highlightedNodes.contains(node.id));
    }
    updNode(node.id);
}

void SchemeCanvas::updNode(NodeId id)
{
    Node *node = m_scheme.node(id);
    NodeCard *card = m_nodeLayer->card(id);
    if (!node || !card)
        return;
    // Layout depends on the fields the card compares; a node that only moved is laid out.
    if (card->drawsContentOf(*node)) {
        card->followMove(*node);
        return;
    }
    Model::layout(m_fonts, *node);
    card->updateFrom(m_fonts, *node);
}

void SchemeCanvas::drawEdge(const Edge &edge)
{
    if (!m_edges.contains(edge.id)) {
        EdgeDrawingItems items;
        items.line = m_edgeLayer->add(edge.id);
        items.label = m_labelLayer->add(edge.id);
        items.line->setSelected(m_selectedEdges.contains(edge.id));
        m_edges.insert(edge.id, items);
    }
    updEdgeWith(edge, nullptr);
}

void SchemeCanvas::updEdge(const QString &edgeId)
{
    if (const Edge *edge = m_scheme.edge(edgeId))
        updEdgeWith(*edge, nullptr);
}

void SchemeCanvas::updEdgeWith(const Edge &edge, const EdgeRouter *router)
{
    const auto it = m_edges.constFind(edge.id);
    if (it != m_edges.constEnd())
        updEdgeDrawing(edge, *it, router);
}

void SchemeCanvas::updEdgeDrawing(const Edge &edge, const EdgeDrawingItems &items,
                                  const EdgeRouter *router)
{
    Polyline &points = m_routeBuffer;
    bool mutual = false;
    if (router) {
        router->route(edge, points, mutual);
    } else {
        points = edgePoints(m_scheme, edge);
        mutual = mutualOwnershipPartner(edge, m_scheme.edges()) != nullptr;
    }
    items.line->setHighlighted(false);
    if (items.label->drawsLabelOf(edge)) {
        // Same texts and width: the label only follows its line.
        items.label->moveTo(edgeLabelAnchor(edge, points));
    } else {
        const std::optional<EdgeLabelLayout> label
            = computeEdgeLabelLayout(m_fonts.labelMetrics(), edge, points);
        items.label->setDrawing(
            label ? std::optional(prepareEdgeLabelDrawing(m_fonts, edge, *label)) : std::nullopt,
            edge);
    }
    items.line->takeRoute(points, edgeLookKind(edge, mutual));
}

void SchemeCanvas::allEdges()
{
    // Nodes drawn from their current fields know their cards' heights.
    const EdgeRouter router(m_scheme, [this](const Node &node) {
        const NodeCard *card = m_nodeLayer->card(node.id);
        return card && card->drawsContentOf(node) ? card->cardRefH() : -1.0;
    });
    // Once for all lines and labels.
    m_edgeLayer->updateAll();
    m_labelLayer->updateAll();
    // The layers hold the drawings in the scheme's order; the index is for a scheme whose order
    // changed behind their back.
    const auto &lines = m_edgeLayer->lines();
    const auto &labels = m_labelLayer->labels();
    size_t i = 0;
    for (const Edge &edge : m_scheme.edges()) {
        if (i < lines.size() && lines[i]->edgeId() == edge.id && labels[i]->edgeId() == edge.id)
            updEdgeDrawing(edge, {lines[i].get(), labels[i].get()}, &router);
        else
            updEdgeWith(edge, &router);
        ++i;
    }
    // The displayed chain is marked again over the new routes.
    for (const QString &id : std::as_const(m_highlightedEdges)) {
        if (EdgeLine *line = edgeLine(id))
            line->setHighlighted(true);
    }
}

void SchemeCanvas::rebuild()
{
    clearDrawings();
    for (const Node &node : m_scheme.nodes())
        drawNode(node);
    for (const Edge &edge : m_scheme.edges())
        drawEdge(edge);
    allEdges();
}

void SchemeCanvas::clearDrawings()
{
    m_nodeLayer->clear();
    m_edges.clear();
    m_edgeLayer->clear();
    m_labelLayer->clear();
}

void SchemeCanvas::setSelectedNodes(const QSet<NodeId> &ids)
{
    m_selectedNodes = ids;
    for (const auto &card : m_nodeLayer->cards())
        card->setSelected(ids.contains(card->nodeId()));
}

void SchemeCanvas::setSelectedEdges(const QSet<QString> &ids)
{
    m_selectedEdges = ids;
    for (auto it = m_edges.cbegin(); it != m_edges.cend(); ++it)
        it->line->setSelected(ids.contains(it.key()));
}

void SchemeCanvas::setHighlightedNodes(const QSet<NodeId> &ids)
{
    m_highlightedNodes = ids;
    for (const auto &card : m_nodeLayer->cards())
        card->setHighlighted(ids.contains(card->nodeId()));
}

void SchemeCanvas::setHighlightedEdges(const QSet<QString> &ids)
{
    m_highlightedEdges = ids;
    for (auto it = m_edges.cbegin(); it != m_edges.cend(); ++it)
        it->line->setHighlighted(ids.contains(it.key()));
}

NodeCard *SchemeCanvas::nodeCard(NodeId id) const
{
    return m_nodeLayer->card(id);
}

EdgeLine *SchemeCanvas::edgeLine(const QString &edgeId) const
{
    return m_edgeLayer->line(edgeId);
}

EdgeLabelBox *SchemeCanvas::edgeLabel(const QString &edgeId) const
{
    return m_labelLayer->label(edgeId);
}

void SchemeCanvas::fitView()
{
    QRectF box;
    for (const auto &card : m_nodeLayer->cards())
        box = box.united(card->nodeRect());
    if (box.isEmpty()) {
        setTransform(QTransform());
        centerOn(0, 0);
        return;
    }
    for (const EdgeDrawingItems &items : std::as_const(m_edges)) {
        for (const QPointF &p : items.line->points())
            box = box.united(QRectF(p, QSizeF(0, 0)));
        const QRectF label = items.label->box();
        if (!label.isEmpty())
            box = box.united(label.adjusted(-12, -8, 12, 8));
    }
    const QSize size = viewport()->size();
    const double s = std::clamp(std::min(size.width() / (box.width() + 2 * FIT_MARGIN),
                                         size.height() / (box.height() + 2 * FIT_MARGIN)),
                                FIT_MIN_ZOOM, FIT_MAX_ZOOM);
    setTransform(QTransform::fromScale(s, s));
    centerOn(box.center());
}

void SchemeCanvas::nodeAdded(const Node &node)
{
    drawNode(node);
}

void SchemeCanvas::nodeRemoved(NodeId id)
{
    m_nodeLayer->remove(id);
}

void SchemeCanvas::edgeAdded(const Edge &edge)
{
    drawEdge(edge);
}

void SchemeCanvas::edgeRemoved(const QString &edgeId)
{
    m_edges.remove(edgeId);
    m_edgeLayer->remove(edgeId);
    m_labelLayer->remove(edgeId);
}

void SchemeCanvas::cleared()
{
    clearDrawings();
}

void SchemeCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fitView();
}

} // namespace Tenuro::Canvas
