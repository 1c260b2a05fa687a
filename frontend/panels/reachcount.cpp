#include "reachcount.h"

#include <analysis/componentsearch.h>

#include <algorithm>
#include <cstdint>

namespace Tenuro::Panels {

namespace {

// Without a popcount instruction in the target, std::popcount is a library call per word.
int bitCount(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return int((x * 0x0101010101010101u) >> 56);
}

} // namespace

std::vector<int> reachCounts(std::span<const int> offsets, std::span<const int> targets,
                             std::span<const int> starts, size_t budgetBytes)
{
    std::vector<int> counts(starts.size(), 0);
    const int n = int(offsets.size()) - 1;
    if (n <= 0 || starts.empty())
        return counts;
    const Analysis::IndexGraph forward{offsets, targets};
    const Analysis::OwnedIndexGraph reverse = Analysis::reversed(forward);
    // Groups come in topological order, so a group reaches only groups after it; node columns
    // are numbered group by group, so a group reaches only columns from its own first one on.
    const Analysis::Components groups
        = Analysis::stronglyConnectedComponents(forward, reverse.view());
    const int count = groups.count();
    std::vector<int> groupOf(size_t(n), 0);
    for (int g = 0; g < count; ++g) {
        for (int k = groups.starts[size_t(g)]; k < groups.starts[size_t(g) + 1]; ++k)
            groupOf[size_t(groups.nodes[size_t(k)])] = g;
    }
    // Successor groups without repeats.
    std::vector<int> next{0};
    std::vector<int> successors;
    std::vector<int> stamp(size_t(count), -1);
    for (int g = 0; g < count; ++g) {
        stamp[size_t(g)] = g;
        for (int k = groups.starts[size_t(g)]; k < groups.starts[size_t(g) + 1]; ++k) {
            const int v = groups.nodes[size_t(k)];
            for (int e = offsets[size_t(v)]; e < offsets[size_t(v) + 1]; ++e) {
                const int h = groupOf[size_t(targets[size_t(e)])];
                if (stamp[size_t(h)] != g) {
                    stamp[size_t(h)] = g;
                    successors.push_back(h);
                }
            }
        }
        next.push_back(int(successors.size()));
    }

    const size_t words = std::clamp<size_t>(budgetBytes / sizeof(uint64_t) / size_t(count), 1,
                                            (size_t(n) + 63) / 64);
    const int band = int(std::min<size_t>(words * 64, size_t(n)));
    std::vector<uint64_t> bits;
    std::vector<char> any; // a group's row has a bit in the band; rows without are never read
    for (int lo = 0; lo < n; lo += band) {
        const int hi = std::min(n, lo + band);
        // Groups starting at or past the band reach none of its columns.
        const int last = int(std::lower_bound(groups.starts.begin(), groups.starts.end() - 1, hi)
                             - groups.starts.begin())
                         - 1;
        bits.resize(size_t(last + 1) * words);
        any.assign(size_t(last + 1), 0);
        for (int g = last; g >= 0; --g) {
            uint64_t *own = bits.data() + size_t(g) * words;
            const int from = std::max(lo, groups.starts[size_t(g)]);
            const int to = std::min(hi, groups.starts[size_t(g) + 1]);
            bool filled = from < to;
            if (filled) {
                std::fill(own, own + words, 0);
                for (int c = from; c < to; ++c)
                    own[size_t(c - lo) / 64] |= uint64_t(1) << ((c - lo) % 64);
            }
            for (int k = next[size_t(g)]; k < next[size_t(g) + 1]; ++k) {
                const int h = successors[size_t(k)];
                if (h > last || !any[size_t(h)])
                    continue;
                const uint64_t *theirs = bits.data() + size_t(h) * words;
                if (!filled) {
                    std::copy(theirs, theirs + words, own);
                    filled = true;
                    continue;
                }
                for (size_t w = 0; w < words; ++w)
                    own[w] |= theirs[w];
            }
            any[size_t(g)] = filled;
        }
        for (size_t s = 0; s < starts.size(); ++s) {
            const int g = groupOf[size_t(starts[s])];
            if (g > last || !any[size_t(g)])
                continue;
            const uint64_t *row = bits.data() + size_t(g) * words;
            for (size_t w = 0; w < words; ++w)
                counts[s] += bitCount(row[w]);
        }
    }
    return counts;
}

} // namespace Tenuro::Panels
