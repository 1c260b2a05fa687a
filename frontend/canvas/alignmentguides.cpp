#include "alignmentguides.h"

#include <model/scheme.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace Tenuro::Canvas {

using namespace Model;

namespace {

constexpr double GUIDE_WIDTH = 1.25;
constexpr double TIE_EPS = 1e-9;

// The closest pair along one axis; `lines` gives a node's three lines along it.
template<typename Lines, typename Span>
std::optional<GuideLine> closestPair(const Scheme &scheme, const Node &n, double t, Lines lines,
                                     Span span)
{
    std::optional<GuideLine> best;
    double bestD = t + 1;
    const auto mine = lines(n);
    for (const Node &o : scheme.nodes()) {
        if (o.id == n.id)
            continue;
        const auto theirs = lines(o);
        for (const double m : mine) {
            for (const double b : theirs) {
                const double d = std::abs(m - b);
                if (d <= t && d < bestD - TIE_EPS) {
                    bestD = d;
                    const auto [from, to] = span(n, o);
                    best = GuideLine{(m + b) / 2, from - GUIDE_OVERHANG, to + GUIDE_OVERHANG};
                }
            }
        }
    }
    return best;
}

} // namespace

double alignmentTolerance(double s)
{
    return 6 / std::max(0.45, s);
}

AlignmentGuides alignmentGuidesOnly(const Scheme &scheme, NodeId id, double s)
{
    AlignmentGuides guides;
    const Node *n = scheme.node(id);
    if (!n)
        return guides;
    const double t = alignmentTolerance(s);
    guides.vertical = closestPair(
        scheme, *n, t,
        [](const Node &node) {
            return std::array<double, 3>{node.x, node.x + node.w / 2, node.x + node.w};
        },
        [](const Node &a, const Node &b) {
            return std::pair(std::min(a.y, b.y), std::max(a.y + a.h, b.y + b.h));
        });
    guides.horizontal = closestPair(
        scheme, *n, t,
        [](const Node &node) {
            return std::array<double, 3>{node.y, node.y + node.h / 2, node.y + node.h};
        },
        [](const Node &a, const Node &b) {
            return std::pair(std::min(a.x, b.x), std::max(a.x + a.w, b.x + b.w));
        });
    return guides;
}

GuideItem::GuideItem()
    : m_color(56, 189, 248, int(0.75 * 255 + 0.5))
{
    setZValue(GUIDE_LAYER_Z);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

QRectF GuideItem::boundingRect() const
{
    return m_bounds;
}

void GuideItem::setGuides(const AlignmentGuides &guides)
{
    if (guides == m_guides)
        return;
    prepareGeometryChange();
    m_guides = guides;
    // A margin for the line width at the least zoom.
    constexpr double margin = 4;
    QRectF bounds;
    if (const auto &v = m_guides.vertical)
        bounds = QRectF(v->at - margin, v->from, 2 * margin, v->to - v->from);
    if (const auto &h = m_guides.horizontal)
        bounds = bounds.united(QRectF(h->from, h->at - margin, h->to - h->from, 2 * margin));
    m_bounds = bounds;
    update();
}

void GuideItem::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void GuideItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPen pen(m_color, GUIDE_WIDTH);
    pen.setCosmetic(true);
    // Cosmetic pens measure their dashes in widths: 6 on, 5 off in pixels.
    pen.setDashPattern({6 / GUIDE_WIDTH, 5 / GUIDE_WIDTH});
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    if (const auto &v = m_guides.vertical)
        painter->drawLine(QPointF(v->at, v->from), QPointF(v->at, v->to));
    if (const auto &h = m_guides.horizontal)
        painter->drawLine(QPointF(h->from, h->at), QPointF(h->to, h->at));
}

} // namespace Tenuro::Canvas
