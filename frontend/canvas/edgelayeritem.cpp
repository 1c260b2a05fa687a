#include "edgelayeritem.h"

#include <QCursor>

namespace Tenuro::Canvas {

EdgeLayerItem::EdgeLayerItem(const PaintStyle &style)
    : RecordLayerItem(style)
{
    setZValue(EDGE_LAYER_Z);
    setCursor(Qt::PointingHandCursor);
}

void EdgeLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF area = beginPaint(*painter, option);
    EdgeLineBatch batch(*painter, style(), m_arrowHeads);
    for (const auto &line : lines()) {
        if (reaches(line->paintBounds(), area))
            line->paint(batch, area.isEmpty() ? nullptr : &area);
    }
}

bool EdgeLayerItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const
{
    if (mode == Qt::ContainsItemShape || mode == Qt::ContainsItemBoundingRect)
        return false;
    const QRectF area = path.boundingRect();
    return topmost([&](const EdgeLine &line) { return line.touches(area); }) != nullptr;
}

EdgeLine *EdgeLayerItem::lineAt(QPointF point) const
{
    return topmost([&](const EdgeLine &line) { return line.hits(point); });
}

} // namespace Tenuro::Canvas
