#include "edgelayeritem.h"

#include <QCursor>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace Tenuro::Canvas {

EdgeLayerItem::EdgeLayerItem(const PaintStyle &style)
    : m_style(style)
{
    setZValue(EDGE_LAYER_Z);
    setCursor(Qt::PointingHandCursor);
    setFlag(ItemUsesExtendedStyleOption); // the exposed area culls the lines
}

EdgeLayerItem::~EdgeLayerItem() = default;

void EdgeLayerItem::updateAll()
{
    update();
    m_wholeUpdatePending = true;
}

void EdgeLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    m_wholeUpdatePending = false;
    QRectF area = paintedArea(*painter);
    if (option && !option->exposedRect.isEmpty())
        area = area.isEmpty() ? option->exposedRect : area.intersected(option->exposedRect);
    EdgeLineBatch batch(*painter, m_style, m_arrowHeads);
    for (const auto &line : m_lines) {
        const QRectF bounds = line->paintBounds();
        if (bounds.isEmpty() || (!area.isEmpty() && !bounds.intersects(area)))
            continue;
        line->paint(batch, area.isEmpty() ? nullptr : &area);
    }
}

EdgeLine *EdgeLayerItem::add(const QString &edgeId)
{
    remove(edgeId);
    m_lines.push_back(std::make_unique<EdgeLine>(*this, edgeId));
    EdgeLine *line = m_lines.back().get();
    m_index.insert(edgeId, line);
    return line;
}

void EdgeLayerItem::remove(const QString &edgeId)
{
    EdgeLine *line = m_index.take(edgeId);
    if (!line)
        return;
    update(line->paintBounds());
    m_lines.erase(std::find_if(m_lines.begin(), m_lines.end(),
                               [line](const auto &held) { return held.get() == line; }));
}

void EdgeLayerItem::clear()
{
    m_index.clear();
    m_lines.clear();
    prepareGeometryChange();
    m_bounds = QRectF();
}

bool EdgeLayerItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const
{
    if (mode == Qt::ContainsItemShape || mode == Qt::ContainsItemBoundingRect)
        return false;
    const QRectF area = path.boundingRect();
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const auto &line) { return line->touches(area); });
}

EdgeLine *EdgeLayerItem::lineAt(QPointF point) const
{
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        if ((*it)->hits(point))
            return it->get();
    }
    return nullptr;
}

void EdgeLayerItem::lineChanged(const QRectF &before, const QRectF &after)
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
}

} // namespace Tenuro::Canvas
