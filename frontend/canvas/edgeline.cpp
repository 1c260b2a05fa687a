#include "edgeline.h"

#include "edgelayeritem.h"

#include <algorithm>
#include <cmath>

namespace Tenuro::Canvas {

namespace {
constexpr double EDGE_HIT_HALF_WIDTH = 9;
// Room for the widest look: the highlight glow, or the largest arrowhead (7 × 6 units).
constexpr double EDGE_PAINT_MARGIN = 44;

double squaredDistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2, 0.0, 1.0);
    const QPointF q = a + d * t - p;
    return q.x() * q.x() + q.y() * q.y();
}
} // namespace

EdgeLine::EdgeLine(EdgeLayerItem &layer, const QString &edgeId)
    : m_layer(layer)
    , m_edgeId(edgeId)
{}

EdgeLook EdgeLine::currentLook() const
{
    return edgeLook(m_look, m_layer.style(), m_selected, m_highlighted);
}

void EdgeLine::takeRoute(Polyline &points, EdgeLookKind look)
{
    // Compared exactly: a route is recomputed from the same inputs to the same bits.
    if (look == m_look
        && std::equal(points.cbegin(), points.cend(), m_points.cbegin(), m_points.cend(),
                      [](QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); })) {
        return; // nothing to redraw
    }
    const QRectF before = m_bounds;
    m_points.swap(points);
    m_look = look;
    updateBounds();
    m_layer.lineChanged(before, m_bounds);
}

void EdgeLine::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_layer.lineChanged(m_bounds, m_bounds);
}

void EdgeLine::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_layer.lineChanged(m_bounds, m_bounds);
}

bool EdgeLine::hits(QPointF p) const
{
    if (m_points.size() < 2
        || !m_bounds
                .adjusted(EDGE_PAINT_MARGIN - EDGE_HIT_HALF_WIDTH,
                          EDGE_PAINT_MARGIN - EDGE_HIT_HALF_WIDTH,
                          EDGE_HIT_HALF_WIDTH - EDGE_PAINT_MARGIN,
                          EDGE_HIT_HALF_WIDTH - EDGE_PAINT_MARGIN)
                .contains(p)) {
        return false;
    }
    for (qsizetype i = 1; i < m_points.size(); ++i) {
        if (squaredDistanceToSegment(p, m_points[i - 1], m_points[i])
            <= EDGE_HIT_HALF_WIDTH * EDGE_HIT_HALF_WIDTH) {
            return true;
        }
    }
    return false;
}

bool EdgeLine::touches(const QRectF &area) const
{
    const QRectF reach = area.adjusted(-EDGE_HIT_HALF_WIDTH, -EDGE_HIT_HALF_WIDTH,
                                       EDGE_HIT_HALF_WIDTH, EDGE_HIT_HALF_WIDTH);
    if (m_points.size() < 2 || !m_bounds.intersects(reach))
        return false;
    for (qsizetype i = 1; i < m_points.size(); ++i) {
        double u0 = 0;
        double u1 = 0;
        if (clipSegmentToRect(m_points[i - 1], m_points[i], reach, u0, u1))
            return true;
    }
    return false;
}

void EdgeLine::paint(EdgeLineBatch &batch, const QRectF *area) const
{
    batch.paint(m_points, currentLook(), m_highlighted, area);
}

void EdgeLine::updateBounds()
{
    if (m_points.isEmpty()) {
        m_bounds = QRectF();
        return;
    }
    const QPointF *p = m_points.constData();
    const QPointF *end = p + m_points.size();
    double minX = p->x();
    double maxX = minX;
    double minY = p->y();
    double maxY = minY;
    for (++p; p != end; ++p) {
        minX = std::min(minX, p->x());
        maxX = std::max(maxX, p->x());
        minY = std::min(minY, p->y());
        maxY = std::max(maxY, p->y());
    }
    m_bounds = QRectF(minX, minY, maxX - minX, maxY - minY)
                   .adjusted(-EDGE_PAINT_MARGIN, -EDGE_PAINT_MARGIN, EDGE_PAINT_MARGIN,
                             EDGE_PAINT_MARGIN);
}

} // namespace Tenuro::Canvas
