#pragma once

#include <QGraphicsItem>

namespace Tenuro::Canvas {

// QGraphicsItem::type() values of the canvas items, for qgraphicsitem_cast and hit testing.
enum CanvasItemType {
    NodeLayerItemType = QGraphicsItem::UserType + 1,
    ResizeHandleItemType,
    EdgeLayerItemType,
    EdgeLabelLayerItemType,
    LabelHandleItemType,
    GuideItemType,
    LinkDragItemType,
};

// Stacking of the layers: each item takes its layer's z; within a layer, the order of insertion.
constexpr qreal EDGE_LAYER_Z = 0;
constexpr qreal NODE_LAYER_Z = 1;
constexpr qreal LABEL_LAYER_Z = 2;
constexpr qreal GUIDE_LAYER_Z = 3;

} // namespace Tenuro::Canvas
