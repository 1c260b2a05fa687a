// Redrawing the whole drawing area: every link re-routed, every node laid out and redrawn, and
// the result painted, for 1,000 participants and 3,000 links.
#include "canvas/schemecanvas.h"

#include "model/json.h"
#include "model/scheme.h"

#include "benchapp.h"

#include <QApplication>
#include <QEvent>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Tenuro;

namespace {

void fillLargeScheme(Model::Scheme &scheme, int nodes)
{
    QRandomGenerator random(20261216);
    const char *shapes[] = {"roundRect", "square", "circle", "diamond"};
    const char *themes[] = {"default", "electric", "emerald", "amber", "coral", "violet"};
    for (int i = 1; i <= nodes; ++i) {
        scheme.addNode(Model::Json{
            {"id", i},
            {"name", Model::toStd(QStringLiteral("ООО «Участник номер %1» холдинг").arg(i))},
            {"kind", i % 10 == 0 ? "Физлицо" : "Компания"},
            {"ogrn", "1027700132195"},
            {"inn", "7707083893"},
            {"extra", "Примечание к участнику схемы владения"},
            {"nodeShape", shapes[i % 4]},
            {"colorTheme", themes[i % 6]},
            {"x", (i % 40) * 280.0},
            {"y", (i / 40) * 220.0}});
    }
    // Ownership links mostly stay near their nodes, as in drawn schemes: each link joins nodes at
    // most three columns and two rows apart on the 40-column grid.
    for (int i = 0; i < 3 * nodes; ++i) {
        const int owner = 1 + int(random.bounded(nodes));
        const int column = std::clamp(owner % 40 + int(random.bounded(7)) - 3, 0, 39);
        const int row = std::clamp(owner / 40 + int(random.bounded(5)) - 2, 0, (nodes - 1) / 40);
        const int owned = std::clamp(row * 40 + column, 1, nodes);
        scheme.addEdge(Model::Json{{"owner_id", owner},
                                   {"owned_id", owned},
                                   {"pct", random.bounded(10000) / 100.0},
                                   {"isOwner", i % 7 != 0},
                                   {"isEio", i % 5 == 0}});
    }
}

class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One measured redraw; a function of its own so that profilers can count it alone.
[[gnu::noinline]] void redrawAfterMove(Model::Scheme &scheme, Canvas::SchemeCanvas &canvas,
                                       double shift)
{
    // Every node moves (as after a rotation or a layout), so every drawing really changes.
    for (const Model::Node &node : scheme.nodes())
        scheme.node(node.id)->x += shift;
    canvas.allEdges();
    for (const Model::Node &node : scheme.nodes())
        canvas.updNode(node.id);
    // The scene's pending changes reach the view and the viewport is painted.
    QCoreApplication::processEvents();
}

void BM_RedrawAll(benchmark::State &state)
{
    if (!benchApplication()) {
        state.SkipWithError("another benchmark made a non-GUI application; run with "
                            "--benchmark_filter=BM_RedrawAll");
        return;
    }
    const int nodes = int(state.range(0));
    Model::Scheme scheme;
    Canvas::SchemeCanvas canvas(scheme);
    scheme.setObserver(&canvas);
    fillLargeScheme(scheme, nodes);
    canvas.resize(1280, 800);
    canvas.show();
    canvas.allEdges();
    canvas.fit();
    PaintCounter counter;
    canvas.viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;

    double shift = 8;
    for (auto _ : state) {
        redrawAfterMove(scheme, canvas, shift);
        shift = -shift;
    }
    state.counters["paints/iter"]
        = benchmark::Counter(double(counter.paints) / double(state.iterations()));
    scheme.setObserver(nullptr);
}

} // namespace

BENCHMARK(BM_RedrawAll)->Arg(1000)->Unit(benchmark::kMillisecond);
