#pragma once

#include <QString>

#include <vector>

namespace Tenuro::Analysis {

class OwnerGraph;
struct UpstreamShares;

// Loops on the way from a source to a target: the nodes reachable from the source that reach the
// target.
struct WayLoops
{
    bool loop = false;          // some of those nodes lie on a loop (a self-link included)
    std::vector<int> ownShares; // those of them that hold a share of themselves, node indices
};
WayLoops loopsOnTheWay(const OwnerGraph &graph, int source, const std::vector<char> &reachesTarget);

// Why each holder's share is what it is where a loop decides it, in the order of `upstream`:
// a share at the 1000 % cap names the ring that owns itself in full on its way to the target, a
// node holding a share of itself names that share; empty for every other node.
struct LoopNote
{
    QString ring;     // the ring that owns itself, for a share at the cap
    QString ownShare; // the node's share of itself

    QString text() const;
};
std::vector<LoopNote> holderLoopNotes(const OwnerGraph &graph, const UpstreamShares &upstream);

// "собственные доли «А»: 10 %", or empty when node v holds no share of itself.
QString ownShareNote(const OwnerGraph &graph, int v);

} // namespace Tenuro::Analysis
