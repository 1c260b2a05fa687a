// The tidy layered layout of a made-up group (the one the layout's quality test measures):
// levels, Graphviz's ordering, routes and label places, without applying them.
#include "../tests/canvas/samplegroup.h"

#include "canvas/tidylayout.h"
#include "model/scheme.h"

#include <benchmark/benchmark.h>

using namespace Tenuro;

namespace {

void BM_TidyLayout(benchmark::State &state)
{
    Model::Scheme scheme;
    Testing::buildSampleGroup(scheme, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Canvas::computeTidyLayout(scheme));
}

} // namespace

BENCHMARK(BM_TidyLayout)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
