#include "nodelayeritem.h"

#include <QGraphicsSceneHoverEvent>

namespace Tenuro::Canvas {

NodeLayerItem::NodeLayerItem(const PaintStyle &style, ShadowCache &shadows)
    : RecordLayerItem(style)
    , m_shadows(shadows)
{
    setZValue(NODE_LAYER_Z);
    setAcceptHoverEvents(style.handles);
}

void NodeLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF area = beginPaint(*painter, option);
    for (const auto &card : cards()) {
        if (reaches(card->paintBounds(), area))
            card->paint(*painter);
        else
            card->dropPicture(); // out of sight: a large scheme's pictures would hold memory
    }
}

void NodeLayerItem::aboutToRemove(NodeCard &card)
{
    if (&card == m_hovered) {
        m_hovered = nullptr;
        card.setHovered(false);
    }
}

void NodeLayerItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setHovered(nodeAt(event->pos()));
}

void NodeLayerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setHovered(nodeAt(event->pos()));
}

void NodeLayerItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    setHovered(nullptr);
}

void NodeLayerItem::setHovered(NodeCard *card)
{
    if (card == m_hovered)
        return;
    if (m_hovered)
        m_hovered->setHovered(false);
    m_hovered = card;
    if (m_hovered)
        m_hovered->setHovered(true);
}

} // namespace Tenuro::Canvas
