#pragma once

#include "canvasitemtypes.h"
#include "devicepicture.h"
#include "nodepainter.h"

#include <QGraphicsItem>

namespace Tenuro::Canvas {

class ResizeHandleItem;
class ShadowCache;

// One node of the scheme: frame line, card and resize handle. It holds only its prepared
// drawing; the node's data stays in the scheme. The drawing stays where it was prepared and a
// node that only moved is carried by the item's position, so its cached picture is reused.
class NodeItem final : public QGraphicsItem
{
public:
    enum { Type = NodeItemType };

    NodeItem(const PaintStyle &style, ShadowCache &shadows);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    Model::NodeId nodeId() const { return m_drawing.id; }
    // The drawing in scheme units, where the node is now.
    NodeDrawing drawing() const;
    // The node's rectangle in scheme units.
    QRectF nodeRect() const { return m_drawing.rect.translated(pos()); }
    double cardRefH() const { return m_drawing.card.refH; }
    void setDrawing(NodeDrawing drawing);
    // Whether the node draws as the item does apart from its position; such a node is laid out
    // already.
    bool drawsContentOf(const Model::Node &node) const;
    // Redraws the item for the node's current fields: a node that only moved keeps its prepared
    // drawing and only the item moves; any other change prepares the drawing anew.
    void updateFrom(const NodeFontMetrics &fonts, const Model::Node &node);
    // updateFrom() for a node that drawsContentOf() already found unchanged but for its place.
    void followMove(const Model::Node &node);

    NodeState state() const;
    void setSelected(bool selected);
    void setHighlighted(bool highlighted);
    bool isNodeSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }
    ResizeHandleItem *resizeHandle() const { return m_handle; }
    // The picture the item paints from is kept while the item is in sight.
    bool hasPicture() const { return !m_picture.isEmpty(); }
    void dropPicture() { m_picture.invalidate(); }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void updateHandle();

    const PaintStyle &m_style;
    ShadowCache &m_shadows;
    NodeDrawing m_drawing; // item coordinates: the scheme units of the node where it was prepared
    Model::Node m_drawn;   // the fields m_drawing was prepared from
    bool m_hasDrawing = false;
    QRectF m_bounds;
    mutable QPainterPath m_shape; // built on the first hit test after a change
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_hovered = false;
    DevicePicture m_picture; // the frame and card as last painted
    ResizeHandleItem *m_handle;
};

} // namespace Tenuro::Canvas
