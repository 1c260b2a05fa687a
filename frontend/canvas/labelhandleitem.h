#pragma once

#include "canvasitemtypes.h"

#include <QGraphicsItem>

namespace Tenuro::Canvas {

// One of the two width grips of an edge label. Its label paints it; the item is shown (and
// paints itself, hovered or not) while the pointer is over the label.
class LabelHandleItem final : public QGraphicsItem
{
public:
    enum { Type = LabelHandleItemType };
    enum class Side { Left, Right };

    LabelHandleItem(Side side, QGraphicsItem *parent);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    Side side() const { return m_side; }
    QPointF centre() const { return m_centre; }
    void setCentre(QPointF centre);
    bool isHovered() const { return m_hovered; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    Side m_side;
    QPointF m_centre;
    bool m_hovered = false;
};

} // namespace Tenuro::Canvas
