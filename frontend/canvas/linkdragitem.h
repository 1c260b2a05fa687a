#pragma once

#include "canvasitemtypes.h"

#include <model/scheme.h>

#include <QColor>
#include <QGraphicsItem>

#include <optional>

namespace Tenuro::Canvas {

// Where a link can be drawn from: a round handle on the middle of the node's right side (owners
// stand to the left of what they own), in scheme units.
QRectF linkHandleRect(const Model::Node &node);

// The link-drawing overlay: the handle of the selected node, and while a link is drawn the rubber
// line from that node to the pointer with the card under the pointer outlined. In scheme units
// under the canvas's root item. It holds the gesture's state but changes nothing itself: the
// canvas asks for the link when the pointer is released over another card.
class LinkDragItem final : public QGraphicsItem
{
public:
    enum { Type = LinkDragItemType };

    explicit LinkDragItem(const Model::Scheme &scheme, QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The node whose handle is shown (the selected one), or none.
    void setHandleNode(Model::NodeChoice id);
    bool handleContains(QPointF schemePoint) const;
    Model::NodeChoice handleNode() const { return m_handle; }
    // Follows the scheme after a change (the node moved, resized or went away).
    void follow();

    bool active() const { return m_from.has_value(); }
    Model::NodeChoice from() const { return m_from; }
    Model::NodeChoice over() const { return m_over; }
    QPointF end() const { return m_end; }
    void start(Model::NodeId from, QPointF schemePoint);
    // `over` is the card under the pointer, if any.
    void moveTo(QPointF schemePoint, Model::NodeChoice over);
    void stop();

    void setColor(const QColor &color);

private:
    void place();

    const Model::Scheme &m_scheme;
    QRectF m_bounds;
    QColor m_color{56, 189, 248};
    Model::NodeChoice m_handle;
    Model::NodeChoice m_from;
    Model::NodeChoice m_over;
    QPointF m_end;
};

} // namespace Tenuro::Canvas
