#pragma once

#include "canvasitemtypes.h"
#include "nodecard.h"
#include "recordlayeritem.h"

namespace Tenuro::Canvas {

class ShadowCache;

// Every node card of the scheme in one item, in the scheme's order, above the edge lines; it
// takes the pointer only over a card. The card under the pointer shows its resize handle.
class NodeLayerItem final : public RecordLayerItem<NodeCard, NodeLayerItem, Model::NodeId>
{
public:
    enum { Type = NodeLayerItemType };

    NodeLayerItem(const PaintStyle &style, ShadowCache &shadows);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    NodeCard *card(Model::NodeId id) const { return record(id); }
    const std::vector<std::unique_ptr<NodeCard>> &cards() const { return records(); }
    // The topmost card under the point (scheme units), its shown handle included, or null.
    NodeCard *nodeAt(QPointF point) const { return recordAt(point); }
    // The card the pointer is over for hovering: nodeAt(), or the topmost card whose handle
    // zone holds the point.
    NodeCard *hoverCardAt(QPointF point) const;
    bool contains(const QPointF &point) const override;
    bool collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const override;
    const NodeCard *hoveredCard() const { return m_hovered; }
    ShadowCache &shadows() const { return m_shadows; }

    // A card's drawing changed; `before` and `after` are its paint bounds.
    void cardChanged(const QRectF &before, const QRectF &after) { recordChanged(before, after); }

protected:
    void aboutToRemove(NodeCard &card) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void setHovered(NodeCard *card);

    ShadowCache &m_shadows;
    NodeCard *m_hovered = nullptr;
};

} // namespace Tenuro::Canvas
