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
}

QPainterPath EdgeLabelItem::shape() const
{
    if (m_shape.isEmpty() && m_drawing) {
        const EdgeLabelLayout &l = m_drawing->layout;
        m_shape = roundRectOutline(l.left, l.top, l.w, l.h, LABEL_RADIUS);
    }
    return m_shape;
}

void EdgeLabelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_drawing)
        paintEdgeLabel(*painter, *m_drawing, m_style);
}

namespace {

bool sameLabel(const EdgeLabelDrawing &a, const EdgeLabelDrawing &b)
{
    const EdgeLabelLayout &l = a.layout;
    const EdgeLabelLayout &m = b.layout;
    if (l.anchor != m.anchor || l.w != m.w || l.h != m.h || a.textColor != b.textColor
        || l.rows.size() != m.rows.size()) {
        return false;
    }
    for (qsizetype i = 0; i < l.rows.size(); ++i) {
        if (l.rows[i].text != m.rows[i].text || l.rows[i].main != m.rows[i].main)
            return false;
    }
    return true;
}

} // namespace

void EdgeLabelItem::setDrawing(std::optional<EdgeLabelDrawing> drawing)
{
    if (drawing.has_value() == m_drawing.has_value()
        && (!drawing || sameLabel(*drawing, *m_drawing))) {
        return; // nothing to redraw
    }
    prepareGeometryChange();
    m_drawing = std::move(drawing);
    m_shape = QPainterPath();
    if (!m_drawing) {
        m_bounds = QRectF();
        setVisible(false);
        return;
    }
    const EdgeLabelLayout &l = m_drawing->layout;
    m_bounds = QRectF(l.left, l.top, l.w, l.h).adjusted(-2, -2, 2, 2);
    m_handles[0]->setCentre(QPointF(l.left, l.anchor.y()));
    m_handles[1]->setCentre(QPointF(l.left + l.w, l.anchor.y()));
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(m_style.handles);
    setVisible(true);
    update();
}

} // namespace Tenuro::Canvas
