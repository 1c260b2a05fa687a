#include "edgelabelbox.h"

#include "edgelabellayeritem.h"

#include <QPainter>

#include <cmath>

namespace Tenuro::Canvas {

namespace {

// The hit radius of a width handle.
constexpr double HANDLE_HIT_RADIUS = LABEL_HANDLE_RADIUS + 0.75;

// Whether the two draw alike apart from where they stand.
bool sameLabel(const EdgeLabelDrawing &a, const EdgeLabelDrawing &b)
{
    const EdgeLabelLayout &l = a.layout;
    const EdgeLabelLayout &m = b.layout;
    if (l.w != m.w || l.h != m.h || a.textColor != b.textColor || l.rows.size() != m.rows.size()) {
        return false;
    }
    for (qsizetype i = 0; i < l.rows.size(); ++i) {
        if (l.rows[i].text != m.rows[i].text || l.rows[i].main != m.rows[i].main)
            return false;
    }
    return true;
}

bool inRoundedRect(QPointF p, const QRectF &r, double radius)
{
    if (!r.contains(p))
        return false;
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    const double cx = std::clamp(p.x(), r.left() + radius, r.right() - radius);
    const double cy = std::clamp(p.y(), r.top() + radius, r.bottom() - radius);
    const double dx = p.x() - cx;
    const double dy = p.y() - cy;
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace

EdgeLabelBox::EdgeLabelBox(EdgeLabelLayerItem &layer, const QString &edgeId)
    : m_layer(layer)
    , m_edgeId(edgeId)
{}

EdgeLabelBox::Source EdgeLabelBox::sourceOf(const Model::Edge &edge)
{
    return {edge.isOwner, edge.pct, edge.isEio, edge.labelW};
}

std::optional<EdgeLabelDrawing> EdgeLabelBox::drawing() const
{
    if (!m_drawing || m_offset.isNull())
        return m_drawing;
    EdgeLabelDrawing d = *m_drawing;
    EdgeLabelLayout &l = d.layout;
    l.anchor += m_offset;
    l.left += m_offset.x();
    l.top += m_offset.y();
    l.cx += m_offset.x();
    l.cy += m_offset.y();
    for (EdgeLabelRow &row : l.rows)
        row.baseline += m_offset.y();
    for (QPointF &origin : d.origins)
        origin += m_offset;
    return d;
}

QRectF EdgeLabelBox::box() const
{
    if (!m_drawing)
        return {};
    const EdgeLabelLayout &l = m_drawing->layout;
    return QRectF(l.left, l.top, l.w, l.h).translated(m_offset);
}

QRectF EdgeLabelBox::computePaintBounds() const
{
    const QRectF b = box();
    if (b.isEmpty())
        return {};
    // Room for the handles on both sides and for the stroke.
    return b.adjusted(-LABEL_HANDLE_RADIUS - 2, -2, LABEL_HANDLE_RADIUS + 2, 2);
}

QPointF EdgeLabelBox::handleCentre(int side) const
{
    if (!m_drawing)
        return {};
    const EdgeLabelLayout &l = m_drawing->layout;
    return QPointF(side == 0 ? l.left : l.left + l.w, l.anchor.y()) + m_offset;
}

int EdgeLabelBox::handleAt(QPointF point) const
{
    if (!m_drawing || !m_layer.style().handles)
        return -1;
    for (int side = 0; side < 2; ++side) {
        const QPointF d = point - handleCentre(side);
        if (d.x() * d.x() + d.y() * d.y() <= HANDLE_HIT_RADIUS * HANDLE_HIT_RADIUS)
            return side;
    }
    return -1;
}

bool EdgeLabelBox::hits(QPointF p) const
{
    if (!m_drawing || !paintBounds().adjusted(-1, -1, 1, 1).contains(p))
        return false;
    if (inRoundedRect(p, box(), LABEL_RADIUS))
        return true;
    if (!m_layer.style().handles)
        return false;
    for (int side = 0; side < 2; ++side) {
        const QPointF d = p - handleCentre(side);
        if (d.x() * d.x() + d.y() * d.y() <= HANDLE_HIT_RADIUS * HANDLE_HIT_RADIUS)
            return true;
    }
    return false;
}

bool EdgeLabelBox::touches(const QRectF &area) const
{
    if (!m_drawing || !paintBounds().adjusted(-1, -1, 1, 1).intersects(area))
        return false;
    if (area.intersects(box()))
        return true;
    if (!m_layer.style().handles)
        return false;
    const double r = HANDLE_HIT_RADIUS;
    for (int side = 0; side < 2; ++side) {
        if (area.intersects(QRectF(handleCentre(side) - QPointF(r, r), QSizeF(2 * r, 2 * r))))
            return true;
    }
    return false;
}

bool EdgeLabelBox::drawsLabelOf(const Model::Edge &edge) const
{
    return m_source && *m_source == sourceOf(edge);
}

void EdgeLabelBox::moveTo(QPointF anchor)
{
    if (!m_drawing)
        return;
    const QPointF offset = anchor - m_drawing->layout.anchor;
    if (offset.x() == m_offset.x() && offset.y() == m_offset.y())
        return;
    const QRectF before = m_paintBounds;
    m_offset = offset;
    m_paintBounds = m_preparedBounds.translated(offset);
    changed(before);
}

void EdgeLabelBox::setDrawing(std::optional<EdgeLabelDrawing> drawing, const Model::Edge &edge)
{
    setDrawing(std::move(drawing));
    m_source = sourceOf(edge);
}

void EdgeLabelBox::setDrawing(std::optional<EdgeLabelDrawing> drawing)
{
    m_source.reset();
    if (drawing.has_value() == m_drawing.has_value()
        && (!drawing || sameLabel(*drawing, *m_drawing))) {
        if (drawing)
            moveTo(drawing->layout.anchor);
        return; // nothing to redraw
    }
    const QRectF before = paintBounds();
    m_drawing = std::move(drawing);
    m_offset = QPointF();
    m_preparedBounds = computePaintBounds();
    m_paintBounds = m_preparedBounds;
    m_picture.invalidate();
    changed(before);
}

void EdgeLabelBox::changed(const QRectF &before)
{
    m_layer.labelChanged(*this, before, paintBounds());
}

void EdgeLabelBox::paintAsPrepared(QPainter &painter, bool withHandles) const
{
    paintEdgeLabel(painter, *m_drawing, m_layer.style());
    if (withHandles && m_layer.style().handles) {
        const EdgeLabelLayout &l = m_drawing->layout;
        paintLabelHandle(painter, QPointF(l.left, l.anchor.y()), false);
        paintLabelHandle(painter, QPointF(l.left + l.w, l.anchor.y()), false);
    }
}

void EdgeLabelBox::paint(QPainter &painter, bool withHandles) const
{
    if (!m_drawing)
        return;
    // A label costs a rounded box, its text and two circles, many times the copy.
    if (withHandles != m_pictureHandles) {
        m_picture.invalidate();
        m_pictureHandles = withHandles;
    }
    m_picture.paint(painter, m_preparedBounds, m_offset,
                    [&](QPainter &p) { paintAsPrepared(p, withHandles); });
}

} // namespace Tenuro::Canvas
