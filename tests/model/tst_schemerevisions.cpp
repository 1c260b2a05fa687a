/*
 * Checks that SchemeRevisions keeps two counters, nodes() and links(), that change only when an
 * edit touches what each one tracks. Each data row holds one edit to a small two-node scheme and
 * says whether each counter must differ after the next update. Layout edits (position, size, bend
 * points, label position) must move neither counter. Name, extra text and added nodes move only
 * nodes(), while share, EIO flag and edge removal move only links(). Calling update twice with no
 * edit in between must leave both counters unchanged.
 */
#include "model/json.h"
#include "model/scheme.h"
#include "model/schemerevisions.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace Tenuro::Model;

using Edit = std::function<void(Scheme &)>;
// Registers the callable type with Qt's meta-type system so QFETCH can carry an edit as a data
// column.
Q_DECLARE_METATYPE(Edit)

class tst_SchemeRevisions : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
};

void tst_SchemeRevisions::edits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("nodesMove");
    QTest::addColumn<bool>("linksMove");
    // Both helpers look the first node or edge up again by id on each call, so every edit goes
    // through the scheme's own lookup.
    const auto first = [](Scheme &s) { return s.node(s.nodes().front().id); };
    const auto link = [](Scheme &s) { return s.edge(s.edges().front().id); };
    // Columns: the edit, then whether nodes() must change and whether links() must change.
    QTest::newRow("nothing") << Edit([](Scheme &) {}) << false << false;
    // Geometry alone must leave both counters still.
    QTest::newRow("moved and resized") << Edit([=](Scheme &s) {
        first(s)->x += 40;
        first(s)->w += 10;
    }) << false << false;
    QTest::newRow("link bent, label moved") << Edit([=](Scheme &s) {
        link(s)->bendPoints.append(QPointF(5, 5));
        link(s)->labelT = 0.2;
    }) << false << false;
    QTest::newRow("renamed") << Edit([=](Scheme &s) { first(s)->name += QLatin1Char('!'); }) << true
                             << false;
    QTest::newRow("note") << Edit([=](Scheme &s) { first(s)->extra = QStringLiteral("x"); }) << true
                          << false;
    QTest::newRow("node added") << Edit([](Scheme &s) {
        s.addNode({{"id", 9}, {"name", "Н"}});
    }) << true << false;
    // Share value, share removal, EIO flag and edge removal are tracked by links() only.
    QTest::newRow("share") << Edit([=](Scheme &s) { link(s)->pct = 51; }) << false << true;
    QTest::newRow("share removed")
        << Edit([=](Scheme &s) { link(s)->pct.reset(); }) << false << true;
    QTest::newRow("eio mark") << Edit([=](Scheme &s) { link(s)->isEio = true; }) << false << true;
    QTest::newRow("link removed") << Edit([=](Scheme &s) { s.removeEdge(s.edges().front().id); })
                                  << false << true;
}

void tst_SchemeRevisions::edits()
{
    QFETCH(Edit, edit);
    QFETCH(bool, nodesMove);
    QFETCH(bool, linksMove);
    Scheme scheme;
    // Fixture: nodes 1 and 2, one edge from 1 to 2 with share 50, and nextId 3.
    scheme.loadDocument({{"nodes", {{{"id", 1}, {"name", "А"}}, {{"id", 2}, {"name", "Б"}}}},
                         {"edges", {{{"owner_id", 1}, {"owned_id", 2}, {"pct", 50}}}},
                         {"nextId", 3}});
    // A share that did not read as a number stays the same share.
    scheme.addEdge({{"owner_id", 2}, {"owned_id", 1}, {"pct", 1}});
    // NaN never equals itself, so a plain value comparison would report this share as changed on
    // every update; the repeated update below guards against that.
    scheme.edge(scheme.edges().back().id)->pct = std::nan("");
    SchemeRevisions revisions;
    revisions.update(scheme);
    const quint64 nodes = revisions.nodes();
    const quint64 links = revisions.links();
    // A second update with no edit must not move either counter.
    revisions.update(scheme);
    QCOMPARE(revisions.nodes(), nodes);
    QCOMPARE(revisions.links(), links);
    edit(scheme);
    revisions.update(scheme);
    // Comparing inequality with the expected flag checks both cases: a counter that moves and a
    // counter that stays still.
    QCOMPARE(revisions.nodes() != nodes, nodesMove);
    QCOMPARE(revisions.links() != links, linksMove);
}

QTEST_GUILESS_MAIN(tst_SchemeRevisions)
#include "tst_schemerevisions.moc"
