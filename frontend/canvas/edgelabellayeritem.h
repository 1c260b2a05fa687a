#pragma once

#include "canvasitemtypes.h"
#include "edgelabelbox.h"
#include "paintstyle.h"

#include <QGraphicsItem>
#include <QHash>

#include <memory>
#include <vector>

namespace Tenuro::Canvas {

class LabelHandleItem;

// Every edge label of the scheme in one item, in the scheme's order, above the nodes. Like the
// edge layer it paints only the labels in the exposed area and takes the pointer only over a
// label. The idle width handles are painted with their labels; the one pair of handle items,
// which take the pointer, is put on the label under the pointer.
class EdgeLabelLayerItem final : public QGraphicsItem
{
public:
    enum { Type = EdgeLabelLayerItemType };

    explicit EdgeLabelLayerItem(const PaintStyle &style);
    ~EdgeLabelLayerItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    // The layer has no outline of its own: it is hit where a label is (labelAt()). The scene
    // finds items under the pointer with a rectangle of one device pixel.
    QPainterPath shape() const override { return {}; }
    bool contains(const QPointF &point) const override { return labelAt(point) != nullptr; }
    bool collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const PaintStyle &style() const { return m_style; }
    // Repaints the whole layer; the labels that change before the paint add nothing to it.
    void updateAll();
    EdgeLabelBox *add(const QString &edgeId);
    void remove(const QString &edgeId);
    void clear();
    EdgeLabelBox *label(const QString &edgeId) const { return m_index.value(edgeId); }
    const std::vector<std::unique_ptr<EdgeLabelBox>> &labels() const { return m_labels; }
    // The topmost label under the point (scheme units), handles included, or null.
    EdgeLabelBox *labelAt(QPointF point) const;
    // The label that carries the handle items, or null.
    const EdgeLabelBox *hoveredLabel() const { return m_hovered; }
    LabelHandleItem *handle(int side) const { return m_handles[side]; }

    // A label's drawing changed; `before` and `after` are its paint bounds.
    void labelChanged(const EdgeLabelBox &label, const QRectF &before, const QRectF &after);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void setHovered(EdgeLabelBox *label);
    void placeHandles();

    const PaintStyle &m_style;
    bool m_wholeUpdatePending = false; // set by updateAll() until the next paint
    std::vector<std::unique_ptr<EdgeLabelBox>> m_labels;
    QHash<QString, EdgeLabelBox *> m_index;
    QRectF m_bounds; // grows with the labels; shrinks only when cleared
    EdgeLabelBox *m_hovered = nullptr;
    LabelHandleItem *m_handles[2];
};

} // namespace Tenuro::Canvas
