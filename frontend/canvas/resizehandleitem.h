#pragma once

#include "canvasitemtypes.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QPropertyAnimation>

namespace Tenuro::Canvas {

// The node's resize handle, in scheme units and never scaled with the card. It fades in while
// the pointer is over its node or the node is selected.
class ResizeHandleItem final : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = ResizeHandleItemType };

    explicit ResizeHandleItem(QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    bool isHovered() const { return m_hovered; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    QRectF m_rect;
    bool m_shown = false;
    bool m_hovered = false;
    QPropertyAnimation m_fade;
};

} // namespace Tenuro::Canvas
