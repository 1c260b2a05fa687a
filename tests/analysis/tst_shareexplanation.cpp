#include "testschemes.h"

#include <analysis/beneficialowners.h>
#include <analysis/chains.h>
#include <analysis/collect.h>
#include <analysis/plural.h>
#include <analysis/shareexplanation.h>

#include <model/values.h>

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <functional>

using namespace Tenuro;
using namespace TestSchemes;

namespace {

// Independent oracles over plain adjacency lists (node indices, one entry per ownership link).
struct Links
{
    size_t n = 0;
    std::vector<std::vector<std::pair<size_t, double>>> out; // (owned, fraction 0..1)
};

Links linksOf(const Scheme &scheme)
{
    Links links;
    links.n = scheme.nodes().size();
    links.out.resize(links.n);
    for (const Model::Edge &edge : scheme.edges()) {
        if (!edge.isOwner)
            continue;
        const double f
            = edge.pct && !std::isnan(*edge.pct) ? std::clamp(*edge.pct, 0.0, 100.0) / 100 : 0.0;
        links.out[size_t(scheme.indexOf(edge.ownerId))].push_back(
            {size_t(scheme.indexOf(edge.ownedId)), f});
    }
    return links;
}

// Every node's share in t by the plain fixed point u = d + D·u, percent.
std::vector<double> fixedPointShares(const Links &links, size_t t)
{
    std::vector<double> u(links.n, 0.0);
    for (int pass = 0; pass < 100000; ++pass) {
        std::vector<double> q(links.n, 0.0);
        double moved = 0;
        for (size_t i = 0; i < links.n; ++i) {
            for (const auto &[j, f] : links.out[i])
                q[i] += f * ((j == t ? 1.0 : 0.0) + u[j]);
            moved = std::max(moved, std::abs(q[i] - u[i]));
        }
        u = q;
        if (moved < 1e-14)
            break;
    }
    for (double &value : u)
        value *= 100;
    return u;
}

// The sum over all simple chains s → t of the product of the followed links, percent.
double simpleChainSum(const Links &links, size_t s, size_t t)
{
    std::vector<char> on(links.n, 0);
    std::function<double(size_t)> walk = [&](size_t v) {
        if (v == t)
            return 1.0;
        if (on[v])
            return 0.0;
        on[v] = 1;
        double sum = 0;
        for (const auto &[w, f] : links.out[v])
            sum += f * walk(w);
        on[v] = 0;
        return sum;
    };
    return s == t ? 0.0 : walk(s) * 100;
}

// Whether some node reachable from s that reaches t lies on a cycle.
bool cycleOnTheWay(const Links &links, size_t s, size_t t)
{
    std::vector<std::vector<char>> reach(links.n, std::vector<char>(links.n, 0));
    for (size_t i = 0; i < links.n; ++i)
        for (const auto &[j, f] : links.out[i])
            reach[i][j] = 1;
    for (size_t k = 0; k < links.n; ++k)
        for (size_t i = 0; i < links.n; ++i)
            if (reach[i][k])
                for (size_t j = 0; j < links.n; ++j)
                    reach[i][j] = reach[i][j] || reach[k][j];
    for (size_t v = 0; v < links.n; ++v) {
        const bool onWay = (v == s || reach[s][v]) && (v == t || reach[v][t]);
        if (onWay && reach[v][v])
            return true;
    }
    return false;
}

QString ownersText(const Analysis::CalculationResult &result)
{
    QStringList parts;
    for (const Analysis::BeneficialOwner &owner : result.owners) {
        QString line = owner.name + u' ' + Model::fmt(owner.pct);
        for (const Analysis::OwnerReason reason : owner.reasons)
            line += u' ' + Analysis::ownerReasonKey(reason);
        parts << line;
    }
    return parts.join(QStringLiteral("; "));
}

Analysis::CalculationResult collectNamed(const Scheme &scheme, const QString &source,
                                         const QString &target, double threshold = 25)
{
    Analysis::CalculationRequest request;
    if (!source.isEmpty())
        request.source = idOf(scheme, source);
    request.target = idOf(scheme, target);
    request.threshold = threshold;
    return Analysis::collect(scheme, request);
}

} // namespace

class tst_ShareExplanation : public QObject
{
    Q_OBJECT

private slots:
    void plural_data();
    void plural();
    void explanation_data();
    void explanation();
    void partsAddUpOnGeneratedGroups();
    void cutBeforeTheFirstChainIsStillLinked();
    void owners_data();
    void owners();
    void loopNotes_data();
    void loopNotes();
};

void tst_ShareExplanation::plural_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("hops");
    QTest::newRow("0") << qint64(0) << "0 связей"
                       << "0 звеньев";
    QTest::newRow("1") << qint64(1) << "1 связь"
                       << "1 звено";
    QTest::newRow("2") << qint64(2) << "2 связи"
                       << "2 звена";
    QTest::newRow("4") << qint64(4) << "4 связи"
                       << "4 звена";
    QTest::newRow("5") << qint64(5) << "5 связей"
                       << "5 звеньев";
    QTest::newRow("11") << qint64(11) << "11 связей"
                        << "11 звеньев";
    QTest::newRow("12") << qint64(12) << "12 связей"
                        << "12 звеньев";
    QTest::newRow("21") << qint64(21) << "21 связь"
                        << "21 звено";
    QTest::newRow("103") << qint64(103) << "103 связи"
                         << "103 звена";
    QTest::newRow("111") << qint64(111) << "111 связей"
                         << "111 звеньев";
}

void tst_ShareExplanation::plural()
{
    QFETCH(qint64, count);
    QFETCH(QString, links);
    QFETCH(QString, hops);
    QCOMPARE(Analysis::countText(count, QStringLiteral("связь"), QStringLiteral("связи"),
                                 QStringLiteral("связей")),
             links);
    QCOMPARE(Analysis::countText(count, QStringLiteral("звено"), QStringLiteral("звена"),
                                 QStringLiteral("звеньев")),
             hops);
}

void tst_ShareExplanation::explanation_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loop");

    QTest::newRow("demo") << "demo"
                          << ""
                          << "Инвестор А."
                          << "ООО Целевая компания"
                          << "33.96 % = 28.08 % (цепочка 1) + 5.88 % (цепочка 2)" << false;
    QTest::newRow("cross-holding 50/50 on the way")
        << "A, B, T"
        << "A>B 50, B>A 50, A>T 100"
        << "B"
        << "T"
        << "66.67 % = 50 % (цепочка 1) + 16.67 % (через кольцевое владение)" << true;
    QTest::newRow("cross-holding away from the way") << "S, T, X, Y"
                                                     << "S>T 40, X>Y 50, Y>X 50, X>T 10"
                                                     << "S"
                                                     << "T"
                                                     << "40 % = 40 % (цепочка 1)" << false;
    QTest::newRow("parallel links carry their own shares")
        << "X, Y, T"
        << "X>Y 10, X>Y 15, Y>T 100"
        << "X"
        << "T"
        << "25 % = 10 % (цепочка 1) + 15 % (цепочка 2)" << false;
    QTest::newRow("stored share above 100 counts as 100") << "X, T"
                                                          << "X>T 150"
                                                          << "X"
                                                          << "T"
                                                          << "100 % = 100 % (цепочка 1)" << false;
    QTest::newRow("own share of a node on the way")
        << "X, Y"
        << "X>X 30, X>Y 50"
        << "X"
        << "Y"
        << "71.43 % = 50 % (цепочка 1) + 21.43 % (через кольцевое владение)" << true;
    QTest::newRow("many chains, the rest added up")
        << "S, A, B, C, D, E, F, G, T"
        << "S>A 10, S>B 10, S>C 10, S>D 10, S>E 10, S>F 10, S>G 10, A>T 10, B>T 10, C>T 10, "
           "D>T 10, E>T 10, F>T 10, G>T 10"
        << "S"
        << "T"
        << "7 % = 1 % (цепочка 1) + 1 % (цепочка 2) + 1 % (цепочка 3) + 1 % (цепочка 4) + 1 % "
           "(цепочка 5) + 2 % (цепочки 6–7)"
        << false;
    QTest::newRow("not linked") << "demo"
                                << ""
                                << "ООО Целевая компания"
                                << "Инвестор А."
                                << "" << false;
}

void tst_ShareExplanation::explanation()
{
    QFETCH(QString, nodes);
    QFETCH(QString, edges);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(bool, loop);
    const auto s = scheme(nodes, edges);
    const auto result = collectNamed(*s, source, target);
    const auto explanation = Analysis::explainShare(result);
    QCOMPARE(Analysis::explanationText(result, explanation), text);
    QCOMPARE(result.loopOnTheWay, loop);
    if (!loop)
        QCOMPARE(explanation.loopPct, 0.0);
    QCOMPARE(result.linked, !text.isEmpty());
}

void tst_ShareExplanation::partsAddUpOnGeneratedGroups()
{
    QRandomGenerator random(2026);
    int looped = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + int(random.bounded(8));
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << QStringLiteral("N%1").arg(i);
        // Any direction, parallel and self links included, the shares into each node below 90 %
        // so that the plain iteration converges.
        QStringList links;
        std::vector<double> into(size_t(n), 0.0);
        const int count = int(random.bounded(2 * n + 1));
        for (int k = 0; k < count; ++k) {
            const int i = int(random.bounded(n));
            const int j = int(random.bounded(n));
            const double pct = std::min(random.bounded(600) / 10.0, 90 - into[size_t(j)]);
            if (pct <= 0)
                continue;
            into[size_t(j)] += pct;
            links << QStringLiteral("N%1>N%2 %3").arg(i).arg(j).arg(pct);
        }
        const auto s = scheme(names.join(u','), links.join(u','));
        const Links plain = linksOf(*s);
        const size_t si = size_t(random.bounded(n));
        size_t ti = size_t(random.bounded(n));
        if (ti == si)
            ti = (ti + 1) % size_t(n);
        const auto result = Analysis::collect(
            *s, {s->nodes()[si].id, s->nodes()[ti].id, false, Analysis::DEFAULT_OWNER_THRESHOLD});
        const auto e = Analysis::explainShare(result);
        const double total = fixedPointShares(plain, ti)[si];
        const QString where = QStringLiteral("round %1: %2").arg(round).arg(links.join(u','));
        QVERIFY2(std::abs(result.pct - total) < 0.01, qPrintable(where));
        if (!result.linked) {
            QVERIFY2(total == 0, qPrintable(where));
            continue;
        }
        QVERIFY2(!result.chainsTruncated, qPrintable(where));
        QVERIFY2(std::abs(e.chainsPct - simpleChainSum(plain, si, ti)) < 0.01, qPrintable(where));
        QVERIFY2(std::abs(e.chainsPct + e.loopPct - total) < 0.01, qPrintable(where));
        QCOMPARE(result.loopOnTheWay, cycleOnTheWay(plain, si, ti));
        if (!result.loopOnTheWay)
            QCOMPARE(e.loopPct, 0.0);
        looped += result.loopOnTheWay ? 1 : 0;
    }
    QVERIFY(looped > 20); // the generator does reach loops on the way
}

void tst_ShareExplanation::cutBeforeTheFirstChainIsStillLinked()
{
    // The source holds 1 % of each of 14 companies that hold each other and a little of the
    // source, then 50 % of the target directly: the search runs out of steps among the
    // companies before it takes the direct link.
    QStringList nodes{QStringLiteral("S"), QStringLiteral("T")};
    QStringList links;
    for (int i = 1; i <= 14; ++i) {
        nodes << QStringLiteral("C%1").arg(i);
        links << QStringLiteral("S>C%1 1").arg(i);
    }
    for (int i = 1; i <= 14; ++i) {
        for (int j = 1; j <= 14; ++j) {
            if (i != j)
                links << QStringLiteral("C%1>C%2 5").arg(i).arg(j);
        }
        links << QStringLiteral("C%1>S 2").arg(i);
    }
    links << QStringLiteral("S>T 50");
    const auto s = scheme(nodes.join(u','), links.join(u','));
    const auto result = collectNamed(*s, QStringLiteral("S"), QStringLiteral("T"));
    QVERIFY(result.chainsTruncated);
    QVERIFY(result.paths.isEmpty());
    QVERIFY(result.linked);
    QVERIFY(result.pct > 50);
    const auto e = Analysis::explainShare(result);
    QVERIFY(e.chainsCut);
    QCOMPARE(Analysis::explanationText(result, e),
             Model::fmt(result.pct) + QStringLiteral(" % = ") + Model::fmt(result.pct)
                 + QStringLiteral(" % (остальные цепочки и кольца)"));
}

void tst_ShareExplanation::owners_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QString>("owners");

    QTest::newRow("one above 25 %, one at exactly 25 %")
        << "@P, @Q, T"
        << "P>T 30, Q>T 25" << 25.0 << "P 30 share";
    QTest::newRow("exactly 25 % through a chain") << "@P, H, T"
                                                  << "P>H 50, H>T 50" << 25.0 << "";
    QTest::newRow("20 % each, one directs a 60 % parent")
        << "@P, @Q, H, T"
        << "P>T 20, Q>T 20, H>T 60, Q~H" << 25.0 << "Q 20 control";
    QTest::newRow("the same at threshold 10")
        << "@P, @Q, H, T"
        << "P>T 20, Q>T 20, H>T 60, Q~H" << 10.0 << "P 20 share; Q 20 share control";
    QTest::newRow("nobody qualifies, the target's executive by default")
        << "@P, @D, T"
        << "P>T 10, D~T" << 25.0 << "D 0 default";
    QTest::newRow("nobody qualifies, nobody directs the target") << "@P, T"
                                                                 << "P>T 10" << 25.0 << "";
    QTest::newRow("30 % only through a cross-holding")
        << "@P, A, B, T"
        << "P>A 30, A>B 50, B>A 50, A>T 75" << 25.0 << "P 30 share";
    QTest::newRow("share and control together") << "@P, H, T"
                                                << "P+H 50, H>T 60" << 25.0 << "P 30 share control";
    QTest::newRow("a company at exactly 50 % gives no control") << "@Q, H, T"
                                                                << "H>T 50, Q~H" << 25.0 << "";
    QTest::newRow("companies are never owners") << "C, T"
                                                << "C>T 90, C~T" << 25.0 << "";
    QTest::newRow("default only when nobody qualifies") << "@P, @D, T"
                                                        << "P>T 30, D~T" << 25.0 << "P 30 share";
    QTest::newRow("threshold 50 is strict") << "@P, T"
                                            << "P>T 50" << 50.0 << "";
}

void tst_ShareExplanation::owners()
{
    QFETCH(QString, nodes);
    QFETCH(QString, edges);
    QFETCH(double, threshold);
    QFETCH(QString, owners);
    const auto s = scheme(nodes, edges);
    // The owners depend on the target alone: no source chosen.
    const auto result = collectNamed(*s, QString(), QStringLiteral("T"), threshold);
    QCOMPARE(ownersText(result), owners);
    QCOMPARE(result.threshold, threshold);
}

void tst_ShareExplanation::loopNotes_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("pct");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("sourceHolderNote");

    const QString ring = QStringLiteral("кольцо «А» → «Б» → «А» владеет собой на 100 %: доля не "
                                        "ограничена");
    QTest::newRow("two companies holding all of each other") << "А, Б, Т"
                                                             << "А>Б 100, Б>А 100, А>Т 40"
                                                             << "Б"
                                                             << "Т"
                                                             << "1000" << ring << ring;
    QTest::newRow("ring upstream of the source's way") << "А, Б, С, Т"
                                                       << "А>Б 100, Б>А 100, Б>С 10, С>Т 50"
                                                       << "С"
                                                       << "Т"
                                                       << "50"
                                                       << ""
                                                       << "";
    QTest::newRow("a holder above a ring") << "П, А, Б, Т"
                                           << "П>А 10, А>Б 100, Б>А 100, А>Т 40"
                                           << "П"
                                           << "Т"
                                           << "1000" << ring << ring;
    QTest::newRow("own share") << "А, Б"
                               << "А>А 10, А>Б 50"
                               << "А"
                               << "Б"
                               << "55.56"
                               << "собственные доли «А»: 10 %"
                               << "собственные доли «А»: 10 %";
}

void tst_ShareExplanation::loopNotes()
{
    QFETCH(QString, nodes);
    QFETCH(QString, edges);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, pct);
    QFETCH(QString, notes);
    QFETCH(QString, sourceHolderNote);
    const auto s = scheme(nodes, edges);
    const auto result = collectNamed(*s, source, target);
    QCOMPARE(Model::fmt(result.pct), pct);
    QCOMPARE(result.loopNotes.join(u'|'), notes);
    QString holderNote = QStringLiteral("(not a holder)");
    for (const auto &item : result.items) {
        if (item.node.name == source)
            holderNote = item.note;
    }
    QCOMPARE(holderNote, sourceHolderNote);
}

QTEST_GUILESS_MAIN(tst_ShareExplanation)
#include "tst_shareexplanation.moc"
