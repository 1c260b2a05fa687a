#pragma once

#include "canvasitemtypes.h"
#include "edgepainter.h"

#include <QGraphicsItem>

#include <optional>

namespace Tenuro::Canvas {

class LabelHandleItem;

// The label box of one edge with its rows and width handles; its shape is the hit box. Hidden
// while the edge has no label. The handles are painted with the box; their items, which take
// the pointer, are shown only while the pointer is over the label, so that thousands of idle
// handles cost the scene nothing. Like a node, the drawing stays where it was prepared and a label that only moved
// along with its line is carried by the item's position.
class EdgeLabelItem final : public QGraphicsItem
{
public:
    enum { Type = EdgeLabelItemType };

    EdgeLabelItem(const QString &edgeId, const PaintStyle &style);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const QString &edgeId() const { return m_edgeId; }
    // The drawing in scheme units, where the label is now.
    std::optional<EdgeLabelDrawing> drawing() const;
    // The box in scheme units; empty without a label.
    QRectF box() const;
    void setDrawing(std::optional<EdgeLabelDrawing> drawing);
    // The drawing prepared for the edge's current label fields, remembered so that
    // drawsLabelOf() can tell when only the anchor moved.
    void setDrawing(std::optional<EdgeLabelDrawing> drawing, const Model::Edge &edge);
    // Whether the edge's label reads and sizes as the drawing (wherever it stands).
    bool drawsLabelOf(const Model::Edge &edge) const;
    // Moves the box to be centred at the anchor.
    void moveTo(QPointF anchor);
    LabelHandleItem *handle(int side) const { return m_handles[side]; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void showHandleItems(bool shown);

    // The edge fields the label's texts and width follow.
    struct Source
    {
        bool isOwner = false;
        std::optional<double> pct;
        bool isEio = false;
        std::optional<double> labelW;
        bool operator==(const Source &other) const = default;
    };
    static Source sourceOf(const Model::Edge &edge);

    QString m_edgeId;
    const PaintStyle &m_style;
    std::optional<EdgeLabelDrawing> m_drawing; // item coordinates: where it was prepared
    std::optional<Source> m_source;
    QRectF m_bounds;
    mutable QPainterPath m_shape; // the hit box, built on the first hit test after a change
    LabelHandleItem *m_handles[2];
    bool m_handleItemsShown = false;
};

} // namespace Tenuro::Canvas
