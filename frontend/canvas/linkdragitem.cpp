#include "linkdragitem.h"

#include <QPainter>

namespace Tenuro::Canvas {

namespace {

constexpr double HANDLE_R = 7;
constexpr double OUTLINE_PAD = 4;

QPointF handleCentre(const Model::Node &node)
{
    return {node.x + node.w, node.y + node.h / 2};
}

} // namespace

QRectF linkHandleRect(const Model::Node &node)
{
    const QPointF c = handleCentre(node);
    return {c.x() - HANDLE_R, c.y() - HANDLE_R, 2 * HANDLE_R, 2 * HANDLE_R};
}

LinkDragItem::LinkDragItem(const Model::Scheme &scheme, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_scheme(scheme)
{
    setZValue(GUIDE_LAYER_Z);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void LinkDragItem::setHandleNode(Model::NodeChoice id)
{
    if (m_handle == id)
        return;
    m_handle = id;
    place();
}

bool LinkDragItem::handleContains(QPointF p) const
{
    const Model::Node *node = m_handle ? m_scheme.node(*m_handle) : nullptr;
    // A little larger than drawn: the handle is small at low zoom.
    return node && linkHandleRect(*node).adjusted(-3, -3, 3, 3).contains(p);
}

void LinkDragItem::follow()
{
    if (m_handle && !m_scheme.contains(*m_handle))
        m_handle.reset();
    if (m_from && !m_scheme.contains(*m_from))
        stop();
    place();
}

void LinkDragItem::start(Model::NodeId from, QPointF p)
{
    m_from = from;
    m_over.reset();
    m_end = p;
    place();
}

void LinkDragItem::moveTo(QPointF p, Model::NodeChoice over)
{
    m_end = p;
    m_over = over == m_from ? std::nullopt : over;
    place();
}

void LinkDragItem::stop()
{
    m_from.reset();
    m_over.reset();
    place();
}

void LinkDragItem::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void LinkDragItem::place()
{
    QRectF box;
    const auto unite = [&box](const QRectF &r) { box = box.isNull() ? r : box.united(r); };
    if (const Model::Node *n = m_handle ? m_scheme.node(*m_handle) : nullptr)
        unite(linkHandleRect(*n));
    if (const Model::Node *n = m_from ? m_scheme.node(*m_from) : nullptr) {
        unite(linkHandleRect(*n));
        unite(QRectF(m_end, m_end).normalized().adjusted(-2, -2, 2, 2));
    }
    if (const Model::Node *n = m_over ? m_scheme.node(*m_over) : nullptr)
        unite(QRectF(n->x, n->y, n->w, n->h)
                  .adjusted(-OUTLINE_PAD, -OUTLINE_PAD, OUTLINE_PAD, OUTLINE_PAD));
    box = box.adjusted(-4, -4, 4, 4);
    if (box != m_bounds) {
        prepareGeometryChange();
        m_bounds = box;
    }
    update();
}

void LinkDragItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const Model::Node *from = m_from ? m_scheme.node(*m_from) : nullptr;
    if (const Model::Node *over = m_over ? m_scheme.node(*m_over) : nullptr) {
        QPen pen(m_color, 2);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(
            QRectF(over->x, over->y, over->w, over->h)
                .adjusted(-OUTLINE_PAD, -OUTLINE_PAD, OUTLINE_PAD, OUTLINE_PAD),
            10, 10);
    }
    if (from) {
        QPen pen(m_color, 2, Qt::DashLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawLine(handleCentre(*from), m_end);
    }
    for (const Model::Node *n : {from, m_handle ? m_scheme.node(*m_handle) : nullptr}) {
        if (!n)
            continue;
        QPen ring(Qt::white, 1.5);
        ring.setCosmetic(true);
        painter->setPen(ring);
        painter->setBrush(m_color);
        painter->drawEllipse(linkHandleRect(*n));
    }
}

} // namespace Tenuro::Canvas
