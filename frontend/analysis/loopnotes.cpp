#include "loopnotes.h"

#include "componentsearch.h"
#include "effectiveshares.h"
#include "ownergraph.h"

#include <model/values.h>

#include <QStringList>

#include <algorithm>

namespace Tenuro::Analysis {

namespace {

// A share is at the cap when the iteration grew without bound.
bool atCap(double pct)
{
    return pct >= MAX_EFFECTIVE_FRACTION * 100 - 1e-9;
}

QString quotedName(const OwnerGraph &graph, int v)
{
    return QStringLiteral("«") + graph.scheme().nodes()[size_t(v)].name + QStringLiteral("»");
}

double ownShare(const OwnerGraph &graph, int v)
{
    double share = 0;
    for (int k = graph.outBegin(v); k < graph.outEnd(v); ++k) {
        if (graph.outTarget(k) == v)
            share += linkFraction(graph.outEdge(k));
    }
    return share * 100;
}

// "кольцо «А» → «Б» → «А» …": the shortest loop from the first member of a group back to it.
QString ringText(const OwnerGraph &graph, const std::vector<int> &members,
                 const std::vector<int> &groupOf, int group)
{
    // Started from the member first in scheme order, so the text does not depend on the search.
    const int first = *std::min_element(members.begin(), members.end());
    std::vector<int> cycle;
    // Breadth-first within the group; `from` remembers the way back.
    std::vector<int> order{first};
    std::vector<int> from(size_t(graph.size()), -2);
    from[size_t(first)] = -1;
    int last = -1;
    for (size_t head = 0; head < order.size() && last < 0; ++head) {
        const int v = order[head];
        for (int k = graph.outBegin(v); k < graph.outEnd(v); ++k) {
            const int w = graph.outTarget(k);
            if (groupOf[size_t(w)] != group)
                continue;
            if (w == first) {
                last = v;
                break;
            }
            if (from[size_t(w)] == -2) {
                from[size_t(w)] = v;
                order.push_back(w);
            }
        }
    }
    for (int v = last; v >= 0; v = from[size_t(v)])
        cycle.insert(cycle.begin(), v);
    cycle.push_back(first);
    QStringList names;
    for (const int v : cycle)
        names << quotedName(graph, v);
    return QStringLiteral("кольцо %1 владеет собой на 100 %: доля не ограничена")
        .arg(names.join(QStringLiteral(" → ")));
}

} // namespace

QString ownShareNote(const OwnerGraph &graph, int v)
{
    const double share = ownShare(graph, v);
    if (!(share > 0))
        return QString();
    return QStringLiteral("собственные доли %1: %2 %").arg(quotedName(graph, v), Model::fmt(share));
}

WayLoops loopsOnTheWay(const OwnerGraph &graph, int source, const std::vector<char> &reachesTarget)
{
    WayLoops result;
    if (!reachesTarget[size_t(source)])
        return result;
    std::vector<char> onWay(size_t(graph.size()), 0);
    std::vector<int> way{source};
    onWay[size_t(source)] = 1;
    for (size_t head = 0; head < way.size(); ++head) {
        const int v = way[head];
        for (int k = graph.outBegin(v); k < graph.outEnd(v); ++k) {
            const int w = graph.outTarget(k);
            if (reachesTarget[size_t(w)] && !onWay[size_t(w)]) {
                onWay[size_t(w)] = 1;
                way.push_back(w);
            }
        }
    }
    // Peel off nodes without an owner on the way; whatever remains lies on a loop or after one.
    std::vector<int> owners(size_t(graph.size()), 0);
    for (const int v : way) {
        if (ownShare(graph, v) > 0)
            result.ownShares.push_back(v);
        for (int k = graph.outBegin(v); k < graph.outEnd(v); ++k) {
            const int w = graph.outTarget(k);
            if (onWay[size_t(w)])
                ++owners[size_t(w)];
        }
    }
    std::vector<int> ready;
    for (const int v : way) {
        if (owners[size_t(v)] == 0)
            ready.push_back(v);
    }
    size_t peeled = 0;
    while (!ready.empty()) {
        const int v = ready.back();
        ready.pop_back();
        ++peeled;
        for (int k = graph.outBegin(v); k < graph.outEnd(v); ++k) {
            const int w = graph.outTarget(k);
            if (onWay[size_t(w)] && --owners[size_t(w)] == 0)
                ready.push_back(w);
        }
    }
    result.loop = peeled < way.size();
    return result;
}

QString LoopNote::text() const
{
    if (ring.isEmpty() || ownShare.isEmpty())
        return ring + ownShare;
    return ring + QStringLiteral("; ") + ownShare;
}

std::vector<LoopNote> holderLoopNotes(const OwnerGraph &graph, const UpstreamShares &upstream)
{
    const size_t m = upstream.nodes.size();
    std::vector<LoopNote> notes(m);
    bool anyCapped = false;
    for (size_t k = 0; k < m; ++k) {
        notes[k].ownShare = ownShareNote(graph, upstream.nodes[k]);
        anyCapped = anyCapped || atCap(upstream.pct[k]);
    }
    if (!anyCapped)
        return notes;

    // Groups of the nodes that reach the target, over the links among them.
    std::vector<int> local(size_t(graph.size()), -1);
    for (size_t k = 0; k < m; ++k)
        local[size_t(upstream.nodes[k])] = int(k);
    OwnedIndexGraph forward;
    forward.offsets.push_back(0);
    for (size_t k = 0; k < m; ++k) {
        const int v = upstream.nodes[k];
        for (int e = graph.outBegin(v); e < graph.outEnd(v); ++e) {
            if (local[size_t(graph.outTarget(e))] >= 0)
                forward.targets.push_back(local[size_t(graph.outTarget(e))]);
        }
        forward.offsets.push_back(int(forward.targets.size()));
    }
    const OwnedIndexGraph reverse = reversed(forward.view());
    const Components groups = stronglyConnectedComponents(forward.view(), reverse.view());

    // A ring owns itself in full when every member is held entirely from within the ring.
    std::vector<int> groupOf(size_t(graph.size()), -1);
    for (int c = 0; c < groups.count(); ++c) {
        for (int s = groups.starts[size_t(c)]; s < groups.starts[size_t(c) + 1]; ++s)
            groupOf[size_t(upstream.nodes[size_t(groups.nodes[size_t(s)])])] = c;
    }
    std::vector<QString> ringTexts(size_t(groups.count()));
    std::vector<int> seeds;
    std::vector<int> ringOf(m, -1);
    for (int c = 0; c < groups.count(); ++c) {
        std::vector<int> members;
        bool full = true;
        for (int s = groups.starts[size_t(c)]; s < groups.starts[size_t(c) + 1]; ++s) {
            const int v = upstream.nodes[size_t(groups.nodes[size_t(s)])];
            members.push_back(v);
            double within = 0;
            for (int k = graph.inBegin(v); k < graph.inEnd(v); ++k) {
                if (groupOf[size_t(graph.inSource(k))] == c)
                    within += graph.inFraction(k);
            }
            full = full && within >= 1 - 1e-9;
        }
        if (!full)
            continue;
        ringTexts[size_t(c)] = ringText(graph, members, groupOf, c);
        for (const int v : members) {
            ringOf[size_t(local[size_t(v)])] = c;
            seeds.push_back(local[size_t(v)]);
        }
    }
    // Every holder takes the ring nearest on its way to the target.
    for (size_t head = 0; head < seeds.size(); ++head) {
        const int j = seeds[head];
        for (int k = reverse.offsets[size_t(j)]; k < reverse.offsets[size_t(j) + 1]; ++k) {
            const int i = reverse.targets[size_t(k)];
            if (ringOf[size_t(i)] < 0) {
                ringOf[size_t(i)] = ringOf[size_t(j)];
                seeds.push_back(i);
            }
        }
    }
    for (size_t k = 0; k < m; ++k) {
        if (!atCap(upstream.pct[k]) || ringOf[k] < 0)
            continue;
        notes[k].ring = ringTexts[size_t(ringOf[k])];
    }
    return notes;
}

} // namespace Tenuro::Analysis
