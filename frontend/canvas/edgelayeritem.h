#pragma once

#include "canvasitemtypes.h"
#include "edgeline.h"
#include "recordlayeritem.h"

namespace Tenuro::Canvas {

// Every edge line of the scheme in one item, in the scheme's order; it takes the pointer within
// reach of a line.
class EdgeLayerItem final : public RecordLayerItem<EdgeLine, EdgeLayerItem>
{
public:
    enum { Type = EdgeLayerItemType };

    explicit EdgeLayerItem(const PaintStyle &style);

    int type() const override { return Type; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    EdgeLine *line(const QString &edgeId) const { return record(edgeId); }
    const std::vector<std::unique_ptr<EdgeLine>> &lines() const { return records(); }
    // The topmost line within reach of the point (scheme units), or null.
    EdgeLine *lineAt(QPointF point) const { return recordAt(point); }

    // A line's drawing changed; `before` and `after` are its paint bounds.
    void lineChanged(const QRectF &before, const QRectF &after) { recordChanged(before, after); }

private:
    ArrowHeadCache m_arrowHeads;
};

} // namespace Tenuro::Canvas
