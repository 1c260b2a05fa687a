#pragma once

#include "canvasitemtypes.h"

#include <model/node.h>

#include <QColor>
#include <QGraphicsItem>

#include <optional>
#include <vector>

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Canvas {

constexpr double GUIDE_OVERHANG = 8;

// A guide line in scheme units: at `at` (x of a vertical, y of a horizontal guide) from `from`
// to `to` along the other axis.
struct GuideLine
{
    double at = 0;
    double from = 0;
    double to = 0;
    bool operator==(const GuideLine &) const = default;
};

struct AlignmentGuides
{
    std::optional<GuideLine> vertical;
    std::optional<GuideLine> horizontal;
    bool operator==(const AlignmentGuides &) const = default;
};

// Tolerance of the guides at zoom s: 6 window pixels in scheme units.
double alignmentTolerance(double s);

// The guides for the node in its current place and size: for each axis the closest pair of
// side or centre lines within the tolerance, the first one found among equals.
AlignmentGuides alignmentGuidesOnly(const Model::Scheme &scheme, Model::NodeId id, double s);

// alignmentGuidesOnly() for one node while the others stay put: their side and centre lines
// sorted once, so that each look-up visits only the lines within the tolerance.
class GuideIndex
{
public:
    GuideIndex(const Model::Scheme &scheme, Model::NodeId moving);
    AlignmentGuides guidesFor(const Model::Node &node, double s) const;
    Model::NodeId moving() const { return m_moving; }

    struct Line
    {
        double at;
        int node;  // position in the scheme's node order
        int which; // 0 first side, 1 centre, 2 second side
    };

private:
    const Model::Scheme &m_scheme;
    Model::NodeId m_moving;
    std::vector<Line> m_xs;
    std::vector<Line> m_ys;
};

// The guides shown over the scheme while a node is dragged or resized: dashed lines that keep
// their width and dashes in window pixels, and take no presses.
class GuideItem final : public QGraphicsItem
{
public:
    enum { Type = GuideItemType };

    GuideItem();

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setGuides(const AlignmentGuides &guides);
    const AlignmentGuides &guides() const { return m_guides; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

private:
    AlignmentGuides m_guides;
    QColor m_color;
    QRectF m_bounds;
};

} // namespace Tenuro::Canvas
