#pragma once

#include "canvasitemtypes.h"
#include "edgepainter.h"

#include <QGraphicsItem>

namespace Tenuro::Canvas {

// One edge's line with its arrowhead; its shape is the 18-unit hit band along the polyline.
class EdgeItem final : public QGraphicsItem
{
public:
    enum { Type = EdgeItemType };

    EdgeItem(const QString &edgeId, const PaintStyle &style);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const QString &edgeId() const { return m_edgeId; }
    const Polyline &points() const { return m_points; }
    EdgeLookKind lookKind() const { return m_look; }
    EdgeLook currentLook() const;
    void setRoute(Polyline points, EdgeLookKind look);

    void setSelected(bool selected);
    void setHighlighted(bool highlighted);
    bool isEdgeSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }

private:
    void updateBounds();

    QString m_edgeId;
    const PaintStyle &m_style;
    Polyline m_points;
    EdgeLookKind m_look = EdgeLookKind::Plain;
    QRectF m_bounds;
    mutable QPainterPath m_shape; // built on the first hit test after a change
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace Tenuro::Canvas
