#include "nodeitem.h"

#include "resizehandleitem.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace Tenuro::Canvas {

namespace {
// The frame line takes presses a little beyond its drawn width.
constexpr double FRAME_HIT_WIDTH = 6;
} // namespace

NodeItem::NodeItem(const PaintStyle &style, ShadowCache &shadows)
    : m_style(style)
    , m_shadows(shadows)
    , m_handle(new ResizeHandleItem(this))
{
    setZValue(NODE_LAYER_Z);
    setAcceptHoverEvents(true);
}

QPainterPath NodeItem::shape() const
{
    if (m_shape.isEmpty() && !m_drawing.frame.isEmpty()) {
        QPainterPathStroker stroker;
        stroker.setWidth(FRAME_HIT_WIDTH);
        m_shape = m_drawing.bodyScene.united(stroker.createStroke(m_drawing.frame));
        m_shape.setFillRule(Qt::WindingFill);
    }
    return m_shape;
}

void NodeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The card with its shadows is costly to paint and a moved node looks the same.
    m_picture.paint(*painter, m_bounds, QPointF(), [this](QPainter &p) {
        paintNodeFrame(p, m_drawing, m_style, state(), &m_shadows);
        paintNodeCard(p, m_drawing, m_style, &m_shadows);
    });
}

NodeDrawing NodeItem::drawing() const
{
    const QPointF offset = pos();
    if (offset.isNull())
        return m_drawing;
    return translatedNodeDrawing(m_drawing, offset.x(), offset.y());
}

void NodeItem::setDrawing(NodeDrawing drawing)
{
    prepareGeometryChange();
    setPos(0, 0);
    m_drawing = std::move(drawing);
    m_bounds = nodePaintBounds(m_drawing, m_style);
    m_shape = QPainterPath();
    m_picture.invalidate();
    m_handle->setRect(m_drawing.handle);
    update();
}

bool NodeItem::drawsContentOf(const Model::Node &node) const
{
    return m_hasDrawing && sameDrawingContent(node, m_drawn);
}

void NodeItem::updateFrom(const NodeFontMetrics &fonts, const Model::Node &node)
{
    if (drawsContentOf(node)) {
        followMove(node);
        return;
    }
    setDrawing(prepareNodeDrawing(fonts, node, m_style));
    m_drawn = node;
    m_hasDrawing = true;
}

void NodeItem::followMove(const Model::Node &node)
{
    setPos(node.x - m_drawn.x, node.y - m_drawn.y);
}

NodeState NodeItem::state() const
{
    if (m_highlighted)
        return NodeState::Highlighted;
    return m_selected ? NodeState::Selected : NodeState::Normal;
}

void NodeItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateHandle();
    m_picture.invalidate();
    update();
}

void NodeItem::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_picture.invalidate();
    update();
}

void NodeItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = true;
    updateHandle();
}

void NodeItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = false;
    updateHandle();
}

void NodeItem::updateHandle()
{
    m_handle->setShown(m_style.handles && (m_hovered || m_selected));
}

} // namespace Tenuro::Canvas
