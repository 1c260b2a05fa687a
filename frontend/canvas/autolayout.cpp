#include "autolayout.h"

#include <model/nodelayout.h>
#include <model/scheme.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tenuro::Canvas {

using namespace Model;

namespace {

constexpr double GRID_ROW_STEP = 200;
constexpr double GRID_TOP = 80;
constexpr double COLUMN_LEFT = 12;
constexpr double COLUMN_TOP = 14;

// Ownership links between existing nodes as successor lists over node positions, in edge order.
struct OwnerGraph
{
    std::vector<int> start; // CSR offsets, size n + 1
    std::vector<int> succ;
    std::vector<int> inDegree;
    int links = 0;
};

OwnerGraph ownerGraph(const Scheme &scheme)
{
    const int n = int(scheme.nodes().size());
    OwnerGraph g;
    g.start.assign(size_t(n) + 1, 0);
    g.inDegree.assign(size_t(n), 0);
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(scheme.edges().size());
    for (const Edge &edge : scheme.edges()) {
        if (!edge.isOwner)
            continue;
        const int from = scheme.indexOf(edge.ownerId);
        const int to = scheme.indexOf(edge.ownedId);
        if (from < 0 || to < 0)
            continue;
        pairs.emplace_back(from, to);
        ++g.start[size_t(from) + 1];
        ++g.inDegree[size_t(to)];
    }
    g.links = int(pairs.size());
    for (int i = 0; i < n; ++i)
        g.start[size_t(i) + 1] += g.start[size_t(i)];
    g.succ.resize(pairs.size());
    std::vector<int> fill(g.start.begin(), g.start.end() - 1);
    for (const auto &[from, to] : pairs)
        g.succ[size_t(fill[size_t(from)]++)] = to;
    return g;
}

// Tarjan's strongly connected components without recursion; components come out sinks first.
std::vector<int> components(const OwnerGraph &g, int n, int &count)
{
    std::vector<int> comp(size_t(n), -1), index(size_t(n), -1), low(size_t(n), 0);
    std::vector<int> stack, callNode, callEdge;
    std::vector<char> onStack(size_t(n), 0);
    int next = 0;
    count = 0;
    for (int root = 0; root < n; ++root) {
        if (index[size_t(root)] >= 0)
            continue;
        callNode.push_back(root);
        callEdge.push_back(g.start[size_t(root)]);
        index[size_t(root)] = low[size_t(root)] = next++;
        stack.push_back(root);
        onStack[size_t(root)] = 1;
        while (!callNode.empty()) {
            const int v = callNode.back();
            int &e = callEdge.back();
            if (e < g.start[size_t(v) + 1]) {
                const int w = g.succ[size_t(e++)];
                if (index[size_t(w)] < 0) {
                    index[size_t(w)] = low[size_t(w)] = next++;
                    stack.push_back(w);
                    onStack[size_t(w)] = 1;
                    callNode.push_back(w);
                    callEdge.push_back(g.start[size_t(w)]);
                } else if (onStack[size_t(w)]) {
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                }
                continue;
            }
            if (low[size_t(v)] == index[size_t(v)]) {
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = 0;
                    comp[size_t(w)] = count;
                } while (w != v);
                ++count;
            }
            callNode.pop_back();
            callEdge.pop_back();
            if (!callNode.empty()) {
                const int parent = callNode.back();
                low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(v)]);
            }
        }
    }
    return comp;
}

std::vector<int> levelsOf(const OwnerGraph &g, int n)
{
    int count = 0;
    const std::vector<int> comp = components(g, n, count);
    // Sinks come out first, so descending component numbers are a topological order.
    std::vector<std::vector<int>> members(static_cast<size_t>(count));
    for (int v = 0; v < n; ++v)
        members[size_t(comp[size_t(v)])].push_back(v);
    std::vector<int> compLevel(size_t(count), 0);
    for (int c = count - 1; c >= 0; --c) {
        for (const int v : members[size_t(c)]) {
            for (int e = g.start[size_t(v)]; e < g.start[size_t(v) + 1]; ++e) {
                const int d = comp[size_t(g.succ[size_t(e)])];
                if (d != c)
                    compLevel[size_t(d)] = std::max(compLevel[size_t(d)], compLevel[size_t(c)] + 1);
            }
        }
    }
    std::vector<int> levels(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v)
        levels[size_t(v)] = compLevel[size_t(comp[size_t(v)])];
    return levels;
}

QCollator russianCollator()
{
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setNumericMode(false);
    return collator;
}

} // namespace

double clampLayoutGap(double raw, double minimum, double maximum)
{
    if (!std::isfinite(raw))
        return minimum;
    return std::max(minimum, std::min(maximum, raw));
}

double layoutWidthFor(double canvasWidth)
{
    return std::max(900.0, canvasWidth > 0 ? canvasWidth : 1200.0);
}

std::vector<int> ownershipLevels(const Scheme &scheme)
{
    const int n = int(scheme.nodes().size());
    return levelsOf(ownerGraph(scheme), n);
}

std::vector<NodeId> autoLayoutGraph(Scheme &scheme, double layoutWidth)
{
    const int n = int(scheme.nodes().size());
    std::vector<NodeId> placed;
    if (n == 0)
        return placed;
    // Every move reaches the scheme's observers as one change.
    const SchemeBatch batch(scheme);
    const double V = layoutWidth;
    const OwnerGraph graph = ownerGraph(scheme);
    const QCollator collator = russianCollator();
    // Sort keys once: comparing through the collator costs more than the whole layout.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(n));
    for (const Node &node : scheme.nodes())
        keys.push_back(collator.sortKey(node.name));
    const auto byName = [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; };

    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const std::vector<Node> &nodes = scheme.nodes();
    const auto place = [&](int i, double x, double y) {
        const NodeId id = nodes[size_t(i)].id;
        scheme.moveNode(id, QPointF(x, y));
        placed.push_back(id);
    };

    if (graph.links == 0) {
        std::stable_sort(order.begin(), order.end(), byName);
        const int c = std::max(2, std::min(4, int(std::ceil(std::sqrt(double(n))))));
        const double gx = clampLayoutGap(std::floor((V - c * W) / (c + 1)), 10, 22);
        for (int i = 0; i < n; ++i)
            place(order[size_t(i)], gx + (i % c) * (W + gx), GRID_TOP + (i / c) * GRID_ROW_STEP);
        return placed;
    }

    const std::vector<int> levels = levelsOf(graph, n);
    const int k = *std::max_element(levels.begin(), levels.end()) + 1;
    const double usable = std::max(200.0, V - 24);
    const double cg = k > 1 ? clampLayoutGap(std::floor((usable - k * W) / (k - 1)), 8, 22) : 0;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (levels[size_t(a)] != levels[size_t(b)])
            return levels[size_t(a)] < levels[size_t(b)];
        if (nodes[size_t(a)].y != nodes[size_t(b)].y)
            return nodes[size_t(a)].y < nodes[size_t(b)].y;
        return byName(a, b);
    });
    int column = -1;
    double y = COLUMN_TOP;
    for (const int i : order) {
        if (levels[size_t(i)] != column) {
            column = levels[size_t(i)];
            y = COLUMN_TOP;
        }
        place(i, COLUMN_LEFT + column * (W + cg), y);
        y += nodes[size_t(i)].h + LAYOUT_STACK_PAD;
    }
    return placed;
}

} // namespace Tenuro::Canvas
