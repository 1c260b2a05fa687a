#include "nodelayeritem.h"

#include <QGraphicsSceneHoverEvent>

#include <algorithm>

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

NodeCard *NodeLayerItem::hoverCardAt(QPointF point) const
{
    if (NodeCard *card = nodeAt(point))
        return card;
    if (!style().handles)
        return nullptr;
    // The handle stands in a corner the card's outline leaves empty (rounded corners, outside
    // a diamond): arriving there straight from empty canvas must show it too.
    for (auto it = cards().rbegin(); it != cards().rend(); ++it) {
        if ((*it)->handleZoneHit(point))
            return it->get();
    }
    return nullptr;
}

bool NodeLayerItem::contains(const QPointF &point) const
{
    return hoverCardAt(point) != nullptr;
}

bool NodeLayerItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const
{
    if (RecordLayerItem::collidesWithPath(path, mode))
        return true;
    if (!style().handles || mode == Qt::ContainsItemShape || mode == Qt::ContainsItemBoundingRect)
        return false;
    const QRectF area = path.boundingRect();
    return std::any_of(cards().begin(), cards().end(),
                       [&area](const auto &card) { return card->handleZoneTouches(area); });
}

void NodeLayerItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setHovered(hoverCardAt(event->pos()));
}

void NodeLayerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setHovered(hoverCardAt(event->pos()));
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
