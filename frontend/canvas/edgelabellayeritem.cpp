#include "edgelabellayeritem.h"

#include "labelhandleitem.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>

namespace Tenuro::Canvas {

EdgeLabelLayerItem::EdgeLabelLayerItem(const PaintStyle &style)
    : RecordLayerItem(style)
    , m_handles{new LabelHandleItem(LabelHandleItem::Side::Left, this),
                new LabelHandleItem(LabelHandleItem::Side::Right, this)}
{
    setZValue(LABEL_LAYER_Z);
    setCursor(Qt::OpenHandCursor);
    setAcceptHoverEvents(style.handles);
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(false);
}

void EdgeLabelLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF area = beginPaint(*painter, option);
    for (const auto &label : labels()) {
        if (reaches(label->paintBounds(), area))
            label->paint(*painter, label.get() != m_hovered);
        else
            label->dropPicture(); // out of sight: thousands of kept pictures would hold memory
    }
}

void EdgeLabelLayerItem::aboutToRemove(EdgeLabelBox &label)
{
    if (&label == m_hovered)
        setHovered(nullptr);
}

void EdgeLabelLayerItem::labelChanged(const EdgeLabelBox &label, const QRectF &before,
                                      const QRectF &after)
{
    recordChanged(before, after);
    if (&label == m_hovered) {
        if (label.hasLabel())
            placeHandles();
        else
            setHovered(nullptr);
    }
}

void EdgeLabelLayerItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setHovered(labelAt(event->pos()));
}

void EdgeLabelLayerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Over a handle item the pointer may stand just outside the label's box: keep its label.
    if (m_hovered && m_hovered->hits(event->pos()))
        return;
    setHovered(labelAt(event->pos()));
}

void EdgeLabelLayerItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    setHovered(nullptr);
}

void EdgeLabelLayerItem::setHovered(EdgeLabelBox *label)
{
    if (!style().handles || label == m_hovered)
        return;
    // The label painted without its handles while their items were on it, and the new one.
    if (m_hovered)
        update(m_hovered->paintBounds());
    m_hovered = label;
    if (m_hovered) {
        placeHandles();
        update(m_hovered->paintBounds());
    }
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(m_hovered != nullptr);
}

void EdgeLabelLayerItem::placeHandles()
{
    for (int side = 0; side < 2; ++side)
        m_handles[side]->setCentre(m_hovered->handleCentre(side));
}

} // namespace Tenuro::Canvas
