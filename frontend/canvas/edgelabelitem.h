#pragma once

#include "canvasitemtypes.h"
#include "edgepainter.h"

#include <QGraphicsItem>

#include <optional>

namespace Tenuro::Canvas {

class LabelHandleItem;

// The label box of one edge with its rows; its shape is the hit box. Hidden while the edge has
// no label.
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
    const std::optional<EdgeLabelDrawing> &drawing() const { return m_drawing; }
    void setDrawing(std::optional<EdgeLabelDrawing> drawing);
    LabelHandleItem *handle(int side) const { return m_handles[side]; }

private:
    QString m_edgeId;
    const PaintStyle &m_style;
    std::optional<EdgeLabelDrawing> m_drawing;
    QRectF m_bounds;
    mutable QPainterPath m_shape; // the hit box, built on the first hit test after a change
    LabelHandleItem *m_handles[2];
};

} // namespace Tenuro::Canvas
