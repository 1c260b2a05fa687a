#include "edgelabelitem.h"

#include "labelhandleitem.h"
#include "nodegeometry.h"

#include <QCursor>
#include <QPainter>

namespace Tenuro::Canvas {

EdgeLabelItem::EdgeLabelItem(const QString &edgeId, const PaintStyle &style)
    : m_edgeId(edgeId)
    , m_style(style)
    , m_handles{new LabelHandleItem(LabelHandleItem::Side::Left, this),
                new LabelHandleItem(LabelHandleItem::Side::Right, this)}
{
    setZValue(LABEL_LAYER_Z);
    setCursor(Qt::OpenHandCursor);
    setVisible(false);
    setAcceptHoverEvents(m_style.handles);
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(false);
    setCacheMode(DeviceCoordinateCache);
    // The handles lie within the box and its shape, so the scene skips them with a label that is
    // out of view instead of visiting thousands of them on every paint.
    setFlag(ItemContainsChildrenInShape);
}

QPainterPath EdgeLabelItem::shape() const
{
    if (m_shape.isEmpty() && m_drawing) {
        const EdgeLabelLayout &l = m_drawing->layout;
        m_shape = roundRectOutline(l.left, l.top, l.w, l.h, LABEL_RADIUS);
        m_shape.setFillRule(Qt::WindingFill);
        if (m_style.handles) {
            for (const LabelHandleItem *handle : m_handles)
                m_shape.addPath(handle->shape());
        }
    }
    return m_shape;
}

void EdgeLabelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_drawing)
        return;
    paintEdgeLabel(*painter, *m_drawing, m_style);
    if (m_style.handles && !m_handleItemsShown) {
        for (const LabelHandleItem *handle : m_handles)
            paintLabelHandle(*painter, handle->centre(), false);
    }
}

void EdgeLabelItem::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    showHandleItems(true);
}

void EdgeLabelItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    showHandleItems(false);
}

void EdgeLabelItem::showHandleItems(bool shown)
{
    shown = shown && m_style.handles && m_drawing;
    if (shown == m_handleItemsShown)
        return;
    m_handleItemsShown = shown;
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(shown);
    update(); // the box paints the handles only while their items are hidden
}

namespace {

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

} // namespace

EdgeLabelItem::Source EdgeLabelItem::sourceOf(const Model::Edge &edge)
{
    return {edge.isOwner, edge.pct, edge.isEio, edge.labelW};
}

std::optional<EdgeLabelDrawing> EdgeLabelItem::drawing() const
{
    const QPointF offset = pos();
    if (!m_drawing || offset.isNull())
        return m_drawing;
    EdgeLabelDrawing d = *m_drawing;
    EdgeLabelLayout &l = d.layout;
    l.anchor += offset;
    l.left += offset.x();
    l.top += offset.y();
    l.cx += offset.x();
    l.cy += offset.y();
    for (EdgeLabelRow &row : l.rows)
        row.baseline += offset.y();
    for (QPointF &origin : d.origins)
        origin += offset;
    return d;
}

QRectF EdgeLabelItem::box() const
{
    if (!m_drawing)
        return {};
    const EdgeLabelLayout &l = m_drawing->layout;
    return QRectF(l.left, l.top, l.w, l.h).translated(pos());
}

bool EdgeLabelItem::drawsLabelOf(const Model::Edge &edge) const
{
    return m_source && *m_source == sourceOf(edge);
}

void EdgeLabelItem::moveTo(QPointF anchor)
{
    if (m_drawing)
        setPos(anchor - m_drawing->layout.anchor);
}

void EdgeLabelItem::setDrawing(std::optional<EdgeLabelDrawing> drawing, const Model::Edge &edge)
{
    setDrawing(std::move(drawing));
    m_source = sourceOf(edge);
}

void EdgeLabelItem::setDrawing(std::optional<EdgeLabelDrawing> drawing)
{
    m_source.reset();
    if (drawing.has_value() == m_drawing.has_value()
        && (!drawing || sameLabel(*drawing, *m_drawing))) {
        if (drawing)
            moveTo(drawing->layout.anchor);
        return; // nothing to redraw
    }
    prepareGeometryChange();
    setPos(0, 0);
    m_drawing = std::move(drawing);
    m_shape = QPainterPath();
    if (!m_drawing) {
        m_bounds = QRectF();
        showHandleItems(false);
        setVisible(false);
        return;
    }
    const EdgeLabelLayout &l = m_drawing->layout;
    // Room for the handles on both sides.
    m_bounds = QRectF(l.left, l.top, l.w, l.h)
                   .adjusted(-LABEL_HANDLE_RADIUS - 2, -2, LABEL_HANDLE_RADIUS + 2, 2);
    m_handles[0]->setCentre(QPointF(l.left, l.anchor.y()));
    m_handles[1]->setCentre(QPointF(l.left + l.w, l.anchor.y()));
    setVisible(true);
    update();
}

} // namespace Tenuro::Canvas
