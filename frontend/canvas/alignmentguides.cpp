#include "alignmentguides.h"

#include <model/scheme.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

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

namespace {

std::vector<GuideIndex::Line> sortedLines(const Scheme &scheme, NodeId moving, bool vertical)
{
    std::vector<GuideIndex::Line> lines;
    lines.reserve(scheme.nodes().size() * 3);
    int i = 0;
    for (const Node &o : scheme.nodes()) {
        if (o.id != moving) {
            const double start = vertical ? o.x : o.y;
            const double size = vertical ? o.w : o.h;
            lines.push_back({start, i, 0});
            lines.push_back({start + size / 2, i, 1});
            lines.push_back({start + size, i, 2});
        }
        ++i;
    }
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.at < b.at; });
    return lines;
}

struct Candidate
{
    int node;
    int mine;
    int theirs;
    double m;
    double b;
};

std::optional<GuideLine> closestIndexed(const Scheme &scheme, const Node &n,
                                        const std::vector<GuideIndex::Line> &lines, double t,
                                        bool vertical)
{
    const double start = vertical ? n.x : n.y;
    const double size = vertical ? n.w : n.h;
    const std::array<double, 3> mine{start, start + size / 2, start + size};
    std::vector<Candidate> candidates;
    for (int mi = 0; mi < 3; ++mi) {
        const double m = mine[size_t(mi)];
        auto it = std::lower_bound(lines.begin(), lines.end(), m - t,
                                   [](const auto &line, double v) { return line.at < v; });
        for (; it != lines.end() && it->at <= m + t; ++it)
            candidates.push_back({it->node, mi, it->which, m, it->at});
    }
    if (candidates.empty())
        return std::nullopt;
    // The scan's order: other node, then this node's line, then the other's line.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.node, a.mine, a.theirs) < std::tie(b.node, b.mine, b.theirs);
    });
    std::optional<GuideLine> best;
    double bestD = t + 1;
    for (const Candidate &c : candidates) {
        const double d = std::abs(c.m - c.b);
        if (d <= t && d < bestD - TIE_EPS) {
            bestD = d;
            const Node &o = scheme.nodes()[size_t(c.node)];
            const double from = vertical ? std::min(n.y, o.y) : std::min(n.x, o.x);
            const double to
                = vertical ? std::max(n.y + n.h, o.y + o.h) : std::max(n.x + n.w, o.x + o.w);
            best = GuideLine{(c.m + c.b) / 2, from - GUIDE_OVERHANG, to + GUIDE_OVERHANG};
        }
    }
    return best;
}

} // namespace

GuideIndex::GuideIndex(const Scheme &scheme, NodeId moving)
    : m_scheme(scheme)
    , m_moving(moving)
    , m_xs(sortedLines(scheme, moving, true))
    , m_ys(sortedLines(scheme, moving, false))
{}

AlignmentGuides GuideIndex::guidesFor(const Node &node, double s) const
{
    const double t = alignmentTolerance(s);
    return {closestIndexed(m_scheme, node, m_xs, t, true),
            closestIndexed(m_scheme, node, m_ys, t, false)};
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
