#include "effectiveshares.h"

#include "componentsearch.h"
#include "ownergraph.h"
#include "solve.h"

#include <algorithm>
#include <cmath>

namespace Tenuro::Analysis {

namespace {

// Cyclic groups larger than this are not eliminated densely (the matrix alone would take
// 8·k² bytes); the fixed-point iteration, which the elimination falls back to anyway, takes over.
constexpr int MAX_DENSE_GROUP = 2048;

// Direct shares among the upstream nodes, in local indices (the target is 0): row i holds the
// merged share of node i in each node j, parallel links added up.
struct LocalSystem
{
    std::vector<int> rowOffsets;
    std::vector<int> columns;
    std::vector<double> values;
    std::vector<double> direct; // direct[i]: share of i in the target

    int size() const { return int(rowOffsets.size()) - 1; }
};

LocalSystem buildLocalSystem(const OwnerGraph &graph, const std::vector<int> &nodes)
{
    const int m = int(nodes.size());
    std::vector<int> local(size_t(graph.size()), -1);
    for (int k = 0; k < m; ++k)
        local[size_t(nodes[size_t(k)])] = k;

    struct Entry
    {
        int row;
        int column;
        double value;
    };
    std::vector<Entry> entries;
    for (int j = 0; j < m; ++j) {
        const int v = nodes[size_t(j)];
        for (int k = graph.inBegin(v); k < graph.inEnd(v); ++k) {
            const double f = graph.inFraction(k);
            if (f > 0)
                entries.push_back({local[size_t(graph.inSource(k))], j, f});
        }
    }

    LocalSystem system;
    system.direct.assign(size_t(m), 0.0);
    std::vector<int> counts(size_t(m) + 1, 0);
    for (const Entry &e : entries)
        ++counts[size_t(e.row) + 1];
    for (int i = 0; i < m; ++i)
        counts[size_t(i) + 1] += counts[size_t(i)];
    std::vector<int> columns(entries.size());
    std::vector<double> values(entries.size());
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    for (const Entry &e : entries) {
        const size_t at = size_t(fill[size_t(e.row)]++);
        columns[at] = e.column;
        values[at] = e.value;
    }

    // Merge parallel links into one entry per cell.
    system.rowOffsets.reserve(size_t(m) + 1);
    system.rowOffsets.push_back(0);
    std::vector<int> lastRow(size_t(m), -1);
    std::vector<int> position(size_t(m), 0);
    for (int i = 0; i < m; ++i) {
        for (int k = counts[size_t(i)]; k < counts[size_t(i) + 1]; ++k) {
            const int j = columns[size_t(k)];
            if (lastRow[size_t(j)] == i) {
                system.values[size_t(position[size_t(j)])] += values[size_t(k)];
            } else {
                lastRow[size_t(j)] = i;
                position[size_t(j)] = int(system.columns.size());
                system.columns.push_back(j);
                system.values.push_back(values[size_t(k)]);
            }
        }
        system.rowOffsets.push_back(int(system.columns.size()));
        for (int k = system.rowOffsets[size_t(i)]; k < system.rowOffsets[size_t(i) + 1]; ++k) {
            if (system.columns[size_t(k)] == 0)
                system.direct[size_t(i)] = system.values[size_t(k)];
        }
    }
    return system;
}

// (I − D)·u = d, one strongly connected group at a time, downstream groups first: a group only
// needs the values of the groups it holds, so each elimination stays as small as its cycle.
// Returns false when a group has no usable pivot (or is too large to eliminate).
bool solveByGroups(const LocalSystem &system, std::vector<double> &u)
{
    const int m = system.size();
    const IndexGraph forward{system.rowOffsets, system.columns};
    const OwnedIndexGraph reverse = reversed(forward);
    const Components groups = stronglyConnectedComponents(forward, reverse.view());

    std::vector<int> groupOf(size_t(m), -1);
    std::vector<int> slot(size_t(m), -1);
    u.assign(size_t(m), 0.0);
    for (int c = groups.count() - 1; c >= 0; --c) {
        const int begin = groups.starts[size_t(c)];
        const int size = groups.starts[size_t(c) + 1] - begin;
        if (size == 1) {
            const int i = groups.nodes[size_t(begin)];
            double self = 0;
            double b = system.direct[size_t(i)];
            for (int k = system.rowOffsets[size_t(i)]; k < system.rowOffsets[size_t(i) + 1]; ++k) {
                const int j = system.columns[size_t(k)];
                if (j == i)
                    self += system.values[size_t(k)];
                else
                    b += system.values[size_t(k)] * u[size_t(j)];
            }
            const double pivot = 1 - self;
            if (!(std::abs(pivot) >= SOLVE_PIVOT_EPS))
                return false;
            u[size_t(i)] = b / pivot;
            if (!std::isfinite(u[size_t(i)]))
                return false;
            continue;
        }
        if (size > MAX_DENSE_GROUP)
            return false;
        for (int s = 0; s < size; ++s) {
            groupOf[size_t(groups.nodes[size_t(begin + s)])] = c;
            slot[size_t(groups.nodes[size_t(begin + s)])] = s;
        }
        DenseMatrix a(size);
        std::vector<double> x(size_t(size), 0.0);
        for (int s = 0; s < size; ++s) {
            const int i = groups.nodes[size_t(begin + s)];
            double *row = a.row(s);
            row[s] = 1;
            double b = system.direct[size_t(i)];
            for (int k = system.rowOffsets[size_t(i)]; k < system.rowOffsets[size_t(i) + 1]; ++k) {
                const int j = system.columns[size_t(k)];
                if (groupOf[size_t(j)] == c)
                    row[slot[size_t(j)]] -= system.values[size_t(k)];
                else
                    b += system.values[size_t(k)] * u[size_t(j)];
            }
            x[size_t(s)] = b;
        }
        if (!solveInPlace(a, x))
            return false;
        for (int s = 0; s < size; ++s) {
            if (!std::isfinite(x[size_t(s)]))
                return false;
            u[size_t(groups.nodes[size_t(begin + s)])] = x[size_t(s)];
        }
    }
    return true;
}

// The plain fixed point u = d + D·u from u = 0, every pass computed from the previous one.
std::vector<double> iterate(const LocalSystem &system)
{
    const int m = system.size();
    std::vector<double> u(size_t(m), 0.0);
    std::vector<double> q(size_t(m), 0.0);
    for (int pass = 0; pass < FIXED_POINT_MAX_PASSES; ++pass) {
        bool settled = true;
        for (int i = 0; i < m; ++i) {
            double sum = system.direct[size_t(i)];
            for (int k = system.rowOffsets[size_t(i)]; k < system.rowOffsets[size_t(i) + 1]; ++k)
                sum += system.values[size_t(k)] * u[size_t(system.columns[size_t(k)])];
            q[size_t(i)] = sum;
            // Values that grew to infinity never settle, so NaN differences count as movement.
            if (!(std::abs(sum - u[size_t(i)]) < FIXED_POINT_EPS))
                settled = false;
        }
        u.swap(q);
        if (settled)
            break;
    }
    return u;
}

double toPercent(double fraction)
{
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, MAX_EFFECTIVE_FRACTION) * 100;
}

} // namespace

UpstreamShares upstreamShares(const OwnerGraph &graph, int target)
{
    UpstreamShares result;
    result.nodes = graph.upstreamOf(target);
    const LocalSystem system = buildLocalSystem(graph, result.nodes);
    std::vector<double> u;
    if (!solveByGroups(system, u))
        u = iterate(system);
    result.pct.resize(u.size());
    std::transform(u.begin(), u.end(), result.pct.begin(), toPercent);
    return result;
}

std::vector<NodeShare> ultimate(const Model::Scheme &scheme, Model::NodeId t)
{
    const int target = scheme.indexOf(t);
    if (target < 0)
        return {};
    const OwnerGraph graph(scheme);
    const UpstreamShares upstream = upstreamShares(graph, target);

    std::vector<double> pct(scheme.nodes().size(), 0.0);
    for (size_t k = 0; k < upstream.nodes.size(); ++k)
        pct[size_t(upstream.nodes[k])] = upstream.pct[k];
    std::vector<NodeShare> result;
    result.reserve(pct.size());
    for (size_t i = 0; i < pct.size(); ++i)
        result.push_back({scheme.nodes()[i].id, pct[i]});
    std::sort(result.begin(), result.end(),
              [](const NodeShare &a, const NodeShare &b) { return a.id < b.id; });
    return result;
}

} // namespace Tenuro::Analysis
