#include "nodecard.h"

#include "nodelayeritem.h"
#include "resizehandleitem.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace Tenuro::Canvas {

namespace {
// The frame line takes presses a little beyond its drawn width.
constexpr double FRAME_HIT_WIDTH = 6;
} // namespace

NodeCard::NodeCard(NodeLayerItem &layer, Model::NodeId id)
    : m_layer(layer)
    , m_id(id)
{}

NodeCard::~NodeCard()
{
    delete m_handle;
}

NodeDrawing NodeCard::drawing() const
{
    if (m_offset.isNull())
        return m_drawing;
    return translatedNodeDrawing(m_drawing, m_offset.x(), m_offset.y());
}

bool NodeCard::drawsContentOf(const Model::Node &node) const
{
    return m_hasDrawing && sameDrawingContent(node, m_drawn);
}

void NodeCard::updateFrom(const NodeFontMetrics &fonts, const Model::Node &node)
{
    if (drawsContentOf(node)) {
        followMove(node);
        return;
    }
    setDrawing(prepareNodeDrawing(fonts, node, m_layer.style()));
    m_drawn = node;
    m_hasDrawing = true;
}

void NodeCard::followMove(const Model::Node &node)
{
    const QPointF offset(node.x - m_drawn.x, node.y - m_drawn.y);
    if (offset == m_offset)
        return;
    const QRectF before = m_paintBounds;
    m_offset = offset;
    m_paintBounds = m_preparedBounds.translated(offset);
    if (m_handle)
        m_handle->setRect(handleRect());
    changed(before);
}

void NodeCard::setDrawing(NodeDrawing drawing)
{
    const QRectF before = m_paintBounds;
    m_drawing = std::move(drawing);
    m_offset = QPointF();
    m_preparedBounds = nodePaintBounds(m_drawing, m_layer.style());
    m_paintBounds = m_preparedBounds;
    m_shape = QPainterPath();
    m_picture.invalidate();
    if (m_handle)
        m_handle->setRect(handleRect());
    changed(before);
}

NodeState NodeCard::state() const
{
    if (m_highlighted)
        return NodeState::Highlighted;
    return m_selected ? NodeState::Selected : NodeState::Normal;
}

void NodeCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateHandle();
    m_picture.invalidate();
    changed(m_paintBounds);
}

void NodeCard::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_picture.invalidate();
    changed(m_paintBounds);
}

void NodeCard::setHovered(bool hovered)
{
    m_hovered = hovered;
    updateHandle();
}

const QPainterPath &NodeCard::shape() const
{
    if (m_shape.isEmpty() && !m_drawing.frame.isEmpty()) {
        QPainterPathStroker stroker;
        stroker.setWidth(FRAME_HIT_WIDTH);
        m_shape = m_drawing.bodyScene.united(stroker.createStroke(m_drawing.frame));
        m_shape.setFillRule(Qt::WindingFill);
    }
    return m_shape;
}

bool NodeCard::hits(QPointF point) const
{
    if (m_handle && handleRect().contains(point))
        return true;
    return m_paintBounds.contains(point) && shape().contains(point - m_offset);
}

bool NodeCard::touches(const QRectF &area) const
{
    if (m_handle && handleRect().intersects(area))
        return true;
    return m_paintBounds.intersects(area) && shape().intersects(area.translated(-m_offset));
}

void NodeCard::paint(QPainter &painter) const
{
    // The card with its shadows is costly to paint and a moved node looks the same.
    m_picture.paint(painter, m_preparedBounds, m_offset, [this](QPainter &p) {
        paintNodeFrame(p, m_drawing, m_layer.style(), state(), &m_layer.shadows());
        paintNodeCard(p, m_drawing, m_layer.style(), &m_layer.shadows());
    });
}

void NodeCard::updateHandle()
{
    const bool shown = m_layer.style().handles && (m_hovered || m_selected);
    if (shown == (m_handle != nullptr))
        return;
    if (shown) {
        m_handle = new ResizeHandleItem(&m_layer);
        m_handle->setRect(handleRect());
        m_handle->setShown(true);
    } else {
        delete m_handle;
        m_handle = nullptr;
    }
}

void NodeCard::changed(const QRectF &before)
{
    m_layer.cardChanged(before, m_paintBounds);
}

} // namespace Tenuro::Canvas
