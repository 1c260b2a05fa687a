#include "edgelabellayeritem.h"

#include "labelhandleitem.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace Tenuro::Canvas {

EdgeLabelLayerItem::EdgeLabelLayerItem(const PaintStyle &style)
    : m_style(style)
    , m_handles{new LabelHandleItem(LabelHandleItem::Side::Left, this),
                new LabelHandleItem(LabelHandleItem::Side::Right, this)}
{
    setZValue(LABEL_LAYER_Z);
    setCursor(Qt::OpenHandCursor);
    setAcceptHoverEvents(m_style.handles);
    setFlag(ItemUsesExtendedStyleOption); // the exposed area culls the labels
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(false);
}

EdgeLabelLayerItem::~EdgeLabelLayerItem() = default;

void EdgeLabelLayerItem::updateAll()
{
    update();
    m_wholeUpdatePending = true;
}

void EdgeLabelLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    m_wholeUpdatePending = false;
    QRectF area = paintedArea(*painter);
    if (option && !option->exposedRect.isEmpty())
        area = area.isEmpty() ? option->exposedRect : area.intersected(option->exposedRect);
    for (const auto &label : m_labels) {
        const QRectF bounds = label->paintBounds();
        if (bounds.isEmpty() || (!area.isEmpty() && !bounds.intersects(area))) {
            // Out of sight: thousands of kept pictures would hold memory for nothing.
            label->dropPicture();
            continue;
        }
        label->paint(*painter, label.get() != m_hovered);
    }
}

EdgeLabelBox *EdgeLabelLayerItem::add(const QString &edgeId)
{
    remove(edgeId);
    m_labels.push_back(std::make_unique<EdgeLabelBox>(*this, edgeId));
    EdgeLabelBox *label = m_labels.back().get();
    m_index.insert(edgeId, label);
    return label;
}

void EdgeLabelLayerItem::remove(const QString &edgeId)
{
    EdgeLabelBox *label = m_index.take(edgeId);
    if (!label)
        return;
    if (label == m_hovered)
        setHovered(nullptr);
    update(label->paintBounds());
    m_labels.erase(std::find_if(m_labels.begin(), m_labels.end(),
                                [label](const auto &held) { return held.get() == label; }));
}

void EdgeLabelLayerItem::clear()
{
    setHovered(nullptr);
    m_index.clear();
    m_labels.clear();
    prepareGeometryChange();
    m_bounds = QRectF();
}

bool EdgeLabelLayerItem::collidesWithPath(const QPainterPath &path,
                                          Qt::ItemSelectionMode mode) const
{
    if (mode == Qt::ContainsItemShape || mode == Qt::ContainsItemBoundingRect)
        return false;
    const QRectF area = path.boundingRect();
    return std::any_of(m_labels.begin(), m_labels.end(),
                       [&](const auto &label) { return label->touches(area); });
}

EdgeLabelBox *EdgeLabelLayerItem::labelAt(QPointF point) const
{
    for (auto it = m_labels.rbegin(); it != m_labels.rend(); ++it) {
        if ((*it)->hits(point))
            return it->get();
    }
    return nullptr;
}

void EdgeLabelLayerItem::labelChanged(const EdgeLabelBox &label, const QRectF &before,
                                      const QRectF &after)
{
    if (!after.isEmpty() && !m_bounds.contains(after)) {
        prepareGeometryChange();
        m_bounds = m_bounds.isEmpty() ? after : m_bounds.united(after);
    }
    if (!m_wholeUpdatePending) {
        if (!before.isEmpty())
            update(before);
        if (!after.isEmpty() && after != before)
            update(after);
    }
    if (&label == m_hovered) {
        if (label.hasLabel())
            placeHandles();
        else
            setHovered(nullptr);
    }
}

void EdgeLabelLayerItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setHovered(labelAt(event->pos()));
}

void EdgeLabelLayerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Over a handle item the pointer may stand just outside the label's box: keep its label.
    if (m_hovered && m_hovered->hits(event->pos()))
        return;
    setHovered(labelAt(event->pos()));
}

void EdgeLabelLayerItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    setHovered(nullptr);
}

void EdgeLabelLayerItem::setHovered(EdgeLabelBox *label)
{
    if (!m_style.handles || label == m_hovered)
        return;
    // The label painted without its handles while their items were on it, and the new one.
    if (m_hovered)
        update(m_hovered->paintBounds());
    m_hovered = label;
    if (m_hovered) {
        placeHandles();
        update(m_hovered->paintBounds());
    }
    for (LabelHandleItem *handle : m_handles)
        handle->setVisible(m_hovered != nullptr);
}

void EdgeLabelLayerItem::placeHandles()
{
    for (int side = 0; side < 2; ++side)
        m_handles[side]->setCentre(m_hovered->handleCentre(side));
}

} // namespace Tenuro::Canvas
