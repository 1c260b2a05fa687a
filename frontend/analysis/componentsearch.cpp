#include "componentsearch.h"

#include <utility>

namespace Tenuro::Analysis {

OwnedIndexGraph reversed(const IndexGraph &graph)
{
    const int n = graph.size();
    OwnedIndexGraph result;
    result.offsets.assign(size_t(n) + 1, 0);
    for (const int w : graph.targets)
        ++result.offsets[size_t(w) + 1];
    for (int i = 0; i < n; ++i)
        result.offsets[size_t(i) + 1] += result.offsets[size_t(i)];
    result.targets.resize(graph.targets.size());
    std::vector<int> fill(result.offsets.begin(), result.offsets.end() - 1);
    for (int v = 0; v < n; ++v) {
        for (int k = graph.offsets[size_t(v)]; k < graph.offsets[size_t(v) + 1]; ++k)
            result.targets[size_t(fill[size_t(graph.targets[size_t(k)])]++)] = v;
    }
    return result;
}

Components stronglyConnectedComponents(const IndexGraph &forward, const IndexGraph &reverse)
{
    const int n = forward.size();
    std::vector<int> finished;
    finished.reserve(size_t(n));
    std::vector<char> visited(size_t(n), 0);
    // Each frame is a node and the position of the next successor to look at.
    std::vector<std::pair<int, int>> stack;

    for (int root = 0; root < n; ++root) {
        if (visited[size_t(root)])
            continue;
        visited[size_t(root)] = 1;
        stack.emplace_back(root, forward.offsets[size_t(root)]);
        while (!stack.empty()) {
            auto &[v, next] = stack.back();
            if (next < forward.offsets[size_t(v) + 1]) {
                const int w = forward.targets[size_t(next++)];
                if (!visited[size_t(w)]) {
                    visited[size_t(w)] = 1;
                    stack.emplace_back(w, forward.offsets[size_t(w)]);
                }
            } else {
                finished.push_back(v);
                stack.pop_back();
            }
        }
    }

    Components result;
    result.nodes.reserve(size_t(n));
    result.starts.push_back(0);
    std::fill(visited.begin(), visited.end(), 0);
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        const int root = *it;
        if (visited[size_t(root)])
            continue;
        visited[size_t(root)] = 1;
        result.nodes.push_back(root);
        stack.emplace_back(root, reverse.offsets[size_t(root)]);
        while (!stack.empty()) {
            auto &[v, next] = stack.back();
            if (next < reverse.offsets[size_t(v) + 1]) {
                const int w = reverse.targets[size_t(next++)];
                if (!visited[size_t(w)]) {
                    visited[size_t(w)] = 1;
                    result.nodes.push_back(w);
                    stack.emplace_back(w, reverse.offsets[size_t(w)]);
                }
            } else {
                stack.pop_back();
            }
        }
        result.starts.push_back(int(result.nodes.size()));
    }
    return result;
}

} // namespace Tenuro::Analysis
