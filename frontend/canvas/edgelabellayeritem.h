#pragma once

#include "canvasitemtypes.h"
#include "edgelabelbox.h"
#include "recordlayeritem.h"

namespace Tenuro::Canvas {

class LabelHandleItem;

// Every edge label of the scheme in one item, in the scheme's order, above the nodes; it takes
// the pointer only over a label. The idle width handles are painted with their labels; the one
// pair of handle items, which take the pointer, is put on the label under the pointer.
class EdgeLabelLayerItem final : public RecordLayerItem<EdgeLabelBox, EdgeLabelLayerItem>
{
public:
    enum { Type = EdgeLabelLayerItemType };

    explicit EdgeLabelLayerItem(const PaintStyle &style);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    EdgeLabelBox *label(const QString &edgeId) const { return record(edgeId); }
    const std::vector<std::unique_ptr<EdgeLabelBox>> &labels() const { return records(); }
    // The topmost label under the point (scheme units), handles included, or null.
    EdgeLabelBox *labelAt(QPointF point) const { return recordAt(point); }
    // The label that carries the handle items, or null.
    const EdgeLabelBox *hoveredLabel() const { return m_hovered; }
    LabelHandleItem *handle(int side) const { return m_handles[side]; }

    // A label's drawing changed; `before` and `after` are its paint bounds.
    void labelChanged(const EdgeLabelBox &label, const QRectF &before, const QRectF &after);

protected:
    void aboutToRemove(EdgeLabelBox &label) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void setHovered(EdgeLabelBox *label);
    void placeHandles();

    EdgeLabelBox *m_hovered = nullptr;
    LabelHandleItem *m_handles[2];
};

} // namespace Tenuro::Canvas
