// Ownership analysis: the calculation on generated corporate groups, the elimination on a dense
// system beside Eigen, the chain enumeration beside igraph, and the risk checks.

#include <analysis/chains.h>
#include <analysis/collect.h>
#include <analysis/effectiveshares.h>
#include <analysis/ownergraph.h>
#include <analysis/riskanalysis.h>

#include <model/json.h>
#include <model/scheme.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#ifdef TENURO_HAVE_EIGEN
#include <Eigen/Dense>
#endif
#ifdef TENURO_HAVE_IGRAPH
#include <igraph/igraph.h>
#endif

namespace {

using Tenuro::Model::Json;
using Tenuro::Model::NodeId;
using Tenuro::Model::Scheme;

struct Link
{
    int owner;
    int owned;
    double pct;
};

Json node(int index, bool person)
{
    const std::string name = (person ? "Person " : "Company ") + std::to_string(index);
    return Json{{"id", index + 1},
                {"name", name},
                {"kind", person ? "Физлицо" : "Компания"},
                {"x", 0},
                {"y", 0}};
}

std::unique_ptr<Scheme> makeScheme(int nodes, const std::vector<Link> &links,
                                   const std::vector<bool> &persons = {})
{
    Json doc = Json::object();
    doc["nextId"] = nodes + 1;
    doc["nodes"] = Json::array();
    doc["edges"] = Json::array();
    for (int i = 0; i < nodes; ++i)
        doc["nodes"].push_back(node(i, !persons.empty() && persons[size_t(i)]));
    for (const Link &link : links)
        doc["edges"].push_back({{"owner_id", link.owner + 1},
                                {"owned_id", link.owned + 1},
                                {"pct", link.pct},
                                {"isOwner", true}});
    auto scheme = std::make_unique<Scheme>();
    scheme->loadDocument(doc);
    return scheme;
}

// A corporate group shaped like real ones: the first 10 % are private persons; every company is
// held by one owner (80 %), two (15 %) or three (5 %), the first owner being its parent in a
// holding tree and the others persons or earlier companies; a few siblings hold each other.
struct RealisticGroup
{
    std::unique_ptr<Scheme> scheme;
    NodeId source = 0;
    NodeId target = 0;
};

RealisticGroup realisticGroup(int n)
{
    std::mt19937 random(12345u + unsigned(n));
    const int persons = n / 10;
    std::vector<bool> isPerson(size_t(n), false);
    for (int i = 0; i < persons; ++i)
        isPerson[size_t(i)] = true;
    std::vector<Link> links;
    std::vector<int> parent(size_t(n), -1);
    const auto uniform = [&](int lo, int hi) { // [lo, hi)
        return lo + int(random() % unsigned(hi - lo));
    };
    for (int c = persons; c < n; ++c) {
        const int k = c - persons;
        // The top companies are held by persons; below them each company has a parent company.
        const int first = k < persons / 4 ? uniform(0, persons) : persons + (k - 1) / 3;
        parent[size_t(c)] = first;
        const int roll = int(random() % 100);
        const int owners = roll < 80 ? 1 : roll < 95 ? 2 : 3;
        static const double shares[3][3] = {{100, 0, 0}, {60, 40, 0}, {50, 30, 20}};
        links.push_back({first, c, shares[owners - 1][0]});
        for (int o = 1; o < owners; ++o) {
            int owner = random() % 2 ? uniform(0, persons) : uniform(persons, c);
            if (owner == first)
                owner = uniform(0, persons);
            links.push_back({owner, c, shares[owners - 1][o]});
        }
    }
    // Cross-holdings between siblings: about one company in a hundred.
    for (int c = persons + 1; c < n; ++c) {
        if (parent[size_t(c)] == parent[size_t(c - 1)] && random() % 100 == 0) {
            links.push_back({c, c - 1, 5});
            links.push_back({c - 1, c, 5});
        }
    }

    RealisticGroup group;
    group.scheme = makeScheme(n, links, isPerson);
    // The target: of the companies at the bottom (the last 5 %), the one with the widest
    // ownership above it; the source: the first person the backward walk from it meets.
    const Tenuro::Analysis::OwnerGraph graph(*group.scheme);
    std::vector<int> best;
    for (int c = n - 1; c >= n - std::max(1, n / 20); --c) {
        std::vector<int> upstream = graph.upstreamOf(c);
        if (upstream.size() > best.size())
            best = std::move(upstream);
    }
    group.target = graph.idAt(best.front());
    for (const int v : best) {
        if (v < persons) {
            group.source = graph.idAt(v);
            break;
        }
    }
    return group;
}

void BM_Collect_realistic(benchmark::State &state)
{
    const RealisticGroup group = realisticGroup(int(state.range(0)));
    const Tenuro::Analysis::CalculationRequest request{group.source, group.target, false};
    size_t chains = 0;
    size_t holders = 0;
    for (auto _ : state) {
        const auto result = Tenuro::Analysis::collect(*group.scheme, request);
        chains = size_t(result.paths.size());
        holders = result.items.size();
        benchmark::DoNotOptimize(result.pct);
    }
    state.counters["holders"] = double(holders);
    state.counters["chains"] = double(chains);
}
BENCHMARK(BM_Collect_realistic)
    ->Name("BM_Collect/realistic")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_Risk(benchmark::State &state)
{
    const RealisticGroup group = realisticGroup(int(state.range(0)));
    for (auto _ : state) {
        const auto report = Tenuro::Analysis::computeRiskAnalysis(*group.scheme);
        benchmark::DoNotOptimize(report.alerts.data());
    }
}
BENCHMARK(BM_Risk)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every node holds a small share of about half the others: one strongly connected group of 300.
constexpr int DENSE_N = 300;

std::vector<Link> denseLinks()
{
    std::mt19937 random(300);
    std::vector<Link> links;
    for (int i = 0; i < DENSE_N; ++i) {
        for (int j = 0; j < DENSE_N; ++j) {
            if (i != j && random() % 2 == 0)
                links.push_back({i, j, 0.05 + double(random() % 25) / 100});
        }
    }
    return links;
}

void BM_Ultimate_dense(benchmark::State &state)
{
    const auto scheme = makeScheme(DENSE_N, denseLinks());
    for (auto _ : state) {
        const auto shares = Tenuro::Analysis::ultimate(*scheme, DENSE_N);
        benchmark::DoNotOptimize(shares.data());
    }
}
BENCHMARK(BM_Ultimate_dense)->Name("BM_Ultimate/dense/300")->Unit(benchmark::kMillisecond);

#ifdef TENURO_HAVE_EIGEN
// The same system (I − D)·u = d, already assembled, factorised and solved by Eigen.
void BM_EigenLU_dense(benchmark::State &state)
{
    Eigen::MatrixXd a = Eigen::MatrixXd::Identity(DENSE_N, DENSE_N);
    for (const Link &link : denseLinks())
        a(link.owner, link.owned) -= link.pct / 100;
    const Eigen::VectorXd d
        = Eigen::MatrixXd::Identity(DENSE_N, DENSE_N).col(DENSE_N - 1) - a.col(DENSE_N - 1);
    for (auto _ : state) {
        const Eigen::PartialPivLU<Eigen::MatrixXd> lu(a);
        const Eigen::VectorXd u = lu.solve(d);
        benchmark::DoNotOptimize(u.data());
    }
}
BENCHMARK(BM_EigenLU_dense)->Name("BM_EigenLU/dense/300")->Unit(benchmark::kMillisecond);
#endif

// Source, four layers of 32 fully linked from one layer to the next, target: 32^4 = 1,048,576
// chains, no parallel links.
constexpr int LAYERS = 4;
constexpr int WIDTH = 32;

std::vector<Link> layeredLinks()
{
    std::vector<Link> links;
    const int target = 1 + LAYERS * WIDTH;
    const auto at = [](int layer, int k) { return 1 + layer * WIDTH + k; };
    for (int k = 0; k < WIDTH; ++k)
        links.push_back({0, at(0, k), 50});
    for (int layer = 0; layer + 1 < LAYERS; ++layer)
        for (int k = 0; k < WIDTH; ++k)
            for (int m = 0; m < WIDTH; ++m)
                links.push_back({at(layer, k), at(layer + 1, m), 3});
    for (int k = 0; k < WIDTH; ++k)
        links.push_back({at(LAYERS - 1, k), target, 3});
    return links;
}

void BM_FindPaths_layered(benchmark::State &state)
{
    const int nodes = 2 + LAYERS * WIDTH;
    const auto scheme = makeScheme(nodes, layeredLinks());
    qsizetype chains = 0;
    for (auto _ : state) {
        const auto paths = Tenuro::Analysis::findPaths(*scheme, 1, nodes);
        chains = paths.size();
        benchmark::DoNotOptimize(chains);
    }
    state.counters["chains"] = double(chains);
}
BENCHMARK(BM_FindPaths_layered)->Name("BM_FindPaths/layered")->Unit(benchmark::kMillisecond);

#ifdef TENURO_HAVE_IGRAPH
void BM_IgraphPaths_layered(benchmark::State &state)
{
    const int nodes = 2 + LAYERS * WIDTH;
    const std::vector<Link> links = layeredLinks();
    igraph_vector_int_t edges;
    igraph_vector_int_init(&edges, igraph_integer_t(2 * links.size()));
    for (size_t k = 0; k < links.size(); ++k) {
        VECTOR(edges)[2 * k] = links[k].owner;
        VECTOR(edges)[2 * k + 1] = links[k].owned;
    }
    igraph_t graph;
    igraph_create(&graph, &edges, nodes, IGRAPH_DIRECTED);
    igraph_vector_int_t paths;
    igraph_vector_int_init(&paths, 0);
    for (auto _ : state) {
        igraph_get_all_simple_paths(&graph, &paths, 0, igraph_vss_1(nodes - 1), -1, IGRAPH_OUT);
        benchmark::DoNotOptimize(VECTOR(paths));
    }
    igraph_integer_t chains = 0;
    for (igraph_integer_t k = 0; k < igraph_vector_int_size(&paths); ++k)
        chains += VECTOR(paths)[k] == -1;
    state.counters["chains"] = double(chains);
    igraph_vector_int_destroy(&paths);
    igraph_destroy(&graph);
    igraph_vector_int_destroy(&edges);
}
BENCHMARK(BM_IgraphPaths_layered)->Name("BM_IgraphPaths/layered")->Unit(benchmark::kMillisecond);
#endif

} // namespace
