#pragma once

#include "canvasitemtypes.h"
#include "edgeline.h"
#include "paintstyle.h"

#include <QGraphicsItem>
#include <QHash>

#include <memory>
#include <vector>

namespace Tenuro::Canvas {

// Every edge line of the scheme in one item, in the scheme's order. A single item keeps the
// scene's bookkeeping for thousands of lines out of every redraw: the layer paints only the
// lines that reach the exposed area and takes the pointer only within reach of a line.
class EdgeLayerItem final : public QGraphicsItem
{
public:
    enum { Type = EdgeLayerItemType };

    explicit EdgeLayerItem(const PaintStyle &style);
    ~EdgeLayerItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    // The layer has no outline of its own: it is hit where a line is (lineAt()). The scene
    // finds items under the pointer with a rectangle of one device pixel.
    QPainterPath shape() const override { return {}; }
    bool contains(const QPointF &point) const override { return lineAt(point) != nullptr; }
    bool collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const PaintStyle &style() const { return m_style; }
    // Repaints the whole layer; the lines that change before the paint add nothing to it.
    void updateAll();
    // A new line drawn above the others; without a route until setRoute().
    EdgeLine *add(const QString &edgeId);
    void remove(const QString &edgeId);
    void clear();
    EdgeLine *line(const QString &edgeId) const { return m_index.value(edgeId); }
    const std::vector<std::unique_ptr<EdgeLine>> &lines() const { return m_lines; }
    // The topmost line within reach of the point (scheme units), or null.
    EdgeLine *lineAt(QPointF point) const;

    // A line's drawing changed; `before` and `after` are its paint bounds.
    void lineChanged(const QRectF &before, const QRectF &after);

private:
    const PaintStyle &m_style;
    bool m_wholeUpdatePending = false; // set by updateAll() until the next paint
    std::vector<std::unique_ptr<EdgeLine>> m_lines;
    QHash<QString, EdgeLine *> m_index;
    QRectF m_bounds; // grows with the lines; shrinks only when cleared
    ArrowHeadCache m_arrowHeads;
};

} // namespace Tenuro::Canvas
