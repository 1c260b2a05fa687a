#include "edgelabelitem.h"

#include "labelhandleitem.h"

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
    return m_drawing ? m_drawing->box : QPainterPath();
}

void EdgeLabelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_drawing)
        paintEdgeLabel(*painter, *m_drawing, m_style);
}

void EdgeLabelItem::setDrawing(std::optional<EdgeLabelDrawing> drawing)
{
    prepareGeometryChange();
    m_drawing = std::move(drawing);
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
