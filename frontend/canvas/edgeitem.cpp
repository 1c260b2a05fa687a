#include "edgeitem.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace Tenuro::Canvas {

namespace {
constexpr double EDGE_HIT_WIDTH = 18;
// Room for the widest look: the highlight glow, or the largest arrowhead (7 × 6 units).
constexpr double EDGE_PAINT_MARGIN = 44;
} // namespace

EdgeItem::EdgeItem(const QString &edgeId, const PaintStyle &style)
    : m_edgeId(edgeId)
    , m_style(style)
{
    setZValue(EDGE_LAYER_Z);
    setCursor(Qt::PointingHandCursor);
}

QPainterPath EdgeItem::shape() const
{
    if (m_shape.isEmpty() && m_points.size() >= 2) {
        QPainterPath path(m_points.first());
        for (qsizetype i = 1; i < m_points.size(); ++i)
            path.lineTo(m_points[i]);
        QPainterPathStroker stroker;
        stroker.setWidth(EDGE_HIT_WIDTH);
        m_shape = stroker.createStroke(path);
    }
    return m_shape;
}

void EdgeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF area = paintedArea(*painter);
    paintEdgeLine(*painter, m_points, currentLook(), m_style, m_highlighted,
                  area.isEmpty() ? nullptr : &area);
}

EdgeLook EdgeItem::currentLook() const
{
    return edgeLook(m_look, m_style, m_selected, m_highlighted);
}

void EdgeItem::setRoute(Polyline points, EdgeLookKind look)
{
    if (points == m_points && look == m_look)
        return; // nothing to redraw
    prepareGeometryChange();
    m_points = std::move(points);
    m_look = look;
    m_shape = QPainterPath();
    updateBounds();
    update();
}

void EdgeItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void EdgeItem::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void EdgeItem::updateBounds()
{
    if (m_points.isEmpty()) {
        m_bounds = QRectF();
        return;
    }
    double minX = m_points.first().x();
    double maxX = minX;
    double minY = m_points.first().y();
    double maxY = minY;
    for (const QPointF &p : std::as_const(m_points)) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    m_bounds = QRectF(minX, minY, maxX - minX, maxY - minY)
                   .adjusted(-EDGE_PAINT_MARGIN, -EDGE_PAINT_MARGIN, EDGE_PAINT_MARGIN,
                             EDGE_PAINT_MARGIN);
}

} // namespace Tenuro::Canvas
