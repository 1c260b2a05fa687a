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

} // namespace Tenuro::Canvas
