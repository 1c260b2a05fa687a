/*
 * Tests the ownership analysis: the ultimate share every node holds in a target, collect's
 * combined result for a chosen source and target (share, holder list, chains), the chain helpers,
 * and the dense linear solver. Schemes are built either from short text through the TestSchemes
 * helpers, where "A>B 50" means A owns 50 % of B, or from JSON documents for the large cases. The
 * helpers in the anonymous namespace turn results into strings that the data rows compare against.
 * Randomised tests check the analysis against independent references: chain sums on acyclic
 * schemes, a plain fixed-point iteration on cyclic ones, and a textbook Gauss–Jordan for solve.
 */
#include "testschemes.h"

#include <analysis/chains.h>
#include <analysis/collect.h>
#include <analysis/effectiveshares.h>
#include <analysis/solve.h>

#include <model/values.h>

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace Tenuro;
using namespace TestSchemes;

namespace {

// A choice written as a node name, "#{id}" for an id that names nothing, or empty for none.
std::optional<NodeId> choice(const Scheme &scheme, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // "#99" gives id 99 even when no node has it, so rows can exercise unknown ids; a non-numeric
    // tail after '#' parses as 0, as QString::toLongLong does on failure.
    if (text.startsWith(u'#'))
        return text.mid(1).toLongLong();
    return idOf(scheme, text);
}

QString nameOf(const Scheme &scheme, NodeId id)
{
    const Model::Node *node = scheme.node(id);
    // Ids with no node still get a printable name from the model, so chains and results that
    // mention a missing id can be formatted.
    return node ? node->name : Model::missingNodeName(id);
}

// "A 133.33, B 66.67": the nodes with a non-zero share, in ascending id order, as shown.
QString sharesText(const Scheme &scheme, const std::vector<Analysis::NodeShare> &shares)
{
    QStringList parts;
    for (const Analysis::NodeShare &share : shares) {
        // Zero shares are skipped, so a row expecting an empty string means every node ended at 0,
        // as in "negative share counts as 0".
        if (share.pct != 0)
            parts << nameOf(scheme, share.id) + u' ' + Model::fmt(share.pct);
    }
    return parts.join(QStringLiteral(", "));
}

// Unlike sharesText this prints every holder entry in the order collect returns it; the rows
// expect descending share, with ties in ascending id order.
QString holdersText(const Analysis::CalculationResult &result)
{
    QStringList parts;
    for (const Analysis::HolderEntry &entry : result.items)
        parts << entry.node.name + u' ' + Model::fmt(entry.pct);
    return parts.join(QStringLiteral(", "));
}

// "A>B>T 50; …": every chain with the share it carries.
QString chainsText(const Scheme &scheme, const Analysis::ChainList &chains)
{
    QStringList parts;
    for (const auto chain : chains) {
        QStringList names;
        for (const NodeId id : chain)
            names << nameOf(scheme, id);
        // Each chain is priced by pathPct rather than by the solved shares, so a chain doubled by
        // parallel links prints as identical copies, e.g. "X>Y>T 10; X>Y>T 10".
        parts << names.join(u'>') + u' ' + Model::fmt(Analysis::pathPct(scheme, chain));
    }
    return parts.join(QStringLiteral("; "));
}

// Every node's share by the plain fixed point u = d + D·u over the whole scheme, percent.
std::vector<double> referenceShares(const Scheme &scheme, NodeId target)
{
    const size_t n = scheme.nodes().size();
    // d[i][j] is the fraction of j held directly by i, indexed by position in the scheme rather
    // than by id; parallel links add into the same cell.
    std::vector<std::vector<double>> d(n, std::vector<double>(n, 0.0));
    for (const Model::Edge &edge : scheme.edges()) {
        // Only ownership links with a numeric share count. NaN is dropped and the rest is clamped
        // to 0..100 before becoming a fraction, matching the rows where 150 counts as 100 and −20
        // as 0.
        if (edge.isOwner && edge.pct && !std::isnan(*edge.pct))
            d[size_t(scheme.indexOf(edge.ownerId))][size_t(scheme.indexOf(edge.ownedId))]
                += std::clamp(*edge.pct, 0.0, 100.0) / 100;
    }
    const size_t t = size_t(scheme.indexOf(target));
    std::vector<double> u(n, 0.0);
    // Each pass computes every new value from the previous u alone, and the loop stops once no
    // entry moves by 1e-14 or after 100000 passes. Worked: A>B 50, B>A 50, A>T 100 settles at u_A
    // = 1 + 0.5·u_B and u_B = 0.5·u_A, so u_A = 4/3 and u_B = 2/3.
    for (int pass = 0; pass < 100000; ++pass) {
        std::vector<double> q(n);
        double moved = 0;
        for (size_t i = 0; i < n; ++i) {
            // d[i][t] is i's direct stake in the target; the loop then adds i's stake in each j
            // weighted by j's own share of the target.
            double sum = d[i][t];
            for (size_t j = 0; j < n; ++j)
                sum += d[i][j] * u[j];
            q[i] = sum;
            moved = std::max(moved, std::abs(sum - u[i]));
        }
        u = q;
        if (moved < 1e-14)
            break;
    }
    for (double &value : u)
        value = std::clamp(value, 0.0, 10.0) * 100;
    return u;
}

// Returns −1 when the id is absent, a value no computed share can take, so a missing entry fails
// any comparison that uses it.
double shareOf(const std::vector<Analysis::NodeShare> &shares, NodeId id)
{
    for (const Analysis::NodeShare &share : shares) {
        if (share.id == id)
            return share.pct;
    }
    return -1;
}

// Gauss–Jordan with partial pivoting exactly as stated: one pivot at a time, every other row
// cleared at once; rows whose factor is below 1e-12 are left alone.
std::optional<std::vector<double>> plainGaussJordan(std::vector<std::vector<double>> m,
                                                    std::vector<double> x)
{
    // m and x are taken by value, so the caller's rows and right-hand side stay as they were.
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        size_t p = i;
        for (size_t r = i + 1; r < n; ++r)
            if (std::abs(m[r][i]) > std::abs(m[p][i]))
                p = r;
        // The negated >= also refuses a NaN pivot. A pivot of exactly 1e-12 is accepted, which the
        // "pivot at 1e-12" row expects of solve as well.
        if (!(std::abs(m[p][i]) >= 1e-12))
            return std::nullopt;
        std::swap(m[p], m[i]);
        std::swap(x[p], x[i]);
        const double pivot = m[i][i];
        // Columns left of i are already zero in row i, so both normalising and clearing start at
        // column i.
        for (size_t k = i; k < n; ++k)
            m[i][k] /= pivot;
        x[i] /= pivot;
        for (size_t r = 0; r < n; ++r) {
            const double f = m[r][i];
            // Rows whose factor in the pivot column is below 1e-12 keep their values, so solve
            // must behave the same way to agree within the tolerance.
            if (r == i || std::abs(f) < 1e-12)
                continue;
            for (size_t k = i; k < n; ++k)
                m[r][k] -= f * m[i][k];
            x[r] -= f * x[i];
        }
    }
    return x;
}

} // namespace

// Qt Test fixture: each private slot is one test, and each _data slot supplies the rows that its
// namesake reads with QFETCH.
class tst_EffectiveShares : public QObject
{
    Q_OBJECT

private slots:
    void ultimate_data();
    void ultimate();
    void ultimateOfUnknownTarget();
    void fullySelfHeldGroupElsewhereLeavesExactShares();
    void collect_data();
    void collect();
    void choiceNames_data();
    void choiceNames();
    void pathPctAndText();
    void solve_data();
    void solve();
    void solveMatchesPlainGaussJordan();
    void acyclicSharesAreSumsOfChains();
    void cyclicSharesMatchFixedPoint();
    void longChainDoesNotExhaustTheStack();
    void denseCrossHoldingCutsTheChainList();
};

void tst_EffectiveShares::ultimate_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shares"); // non-zero shares in ascending id order

    // "demo" names the prepared demo scheme from TestSchemes, so its edges column stays empty.
    QTest::newRow("demo, target company")
        << "demo"
        << ""
        << "ООО Целевая компания"
        << "ООО Альфа Холдинг 56.6, АО Бета Актив 65, ООО Гамма Инвест 35, Инвестор А. 33.96, "
           "Партнёр Б. 22.64";
    QTest::newRow("cross-holding 50/50 above the target") << "A, B, T"
                                                          << "A>B 50, B>A 50, A>T 100"
                                                          << "T"
                                                          << "A 133.33, B 66.67";
    // With the target inside the cycle, A has no stake in itself: u_A = 0.5·u_B and u_B = 0.5 +
    // 0.5·u_A give A 1/3 and B 2/3.
    QTest::newRow("cross-holding 50/50, target in the cycle") << "A, B"
                                                              << "A>B 50, B>A 50"
                                                              << "A"
                                                              << "A 33.33, B 66.67";
    // P holds half of A, so its share is 0.5 · 133.33 = 66.67, while A and B keep the values of
    // the row above.
    QTest::newRow("cycle below an outside holder") << "P, A, B, T"
                                                   << "P>A 50, A>B 50, B>A 50, A>T 100"
                                                   << "T"
                                                   << "P 66.67, A 133.33, B 66.67";
    // u_T = 0.5·u_U and u_U = 0.5 + 0.5·u_T give T 1/3 and U 2/3; S gets 0.5 + 0.5·(1/3) = 2/3.
    QTest::newRow("cycle through the target") << "S, T, U"
                                              << "S>T 50, T>U 50, U>T 50"
                                              << "T"
                                              << "S 66.67, T 33.33, U 66.67";
    // Full mutual holding has no finite fixed point, so both shares stop at the 1000 % cap.
    QTest::newRow("mutual 100 % is capped") << "A, B"
                                            << "A>B 100, B>A 100"
                                            << "A"
                                            << "A 1000, B 1000";
    QTest::newRow("mutual 100 % above the target") << "A, B, T"
                                                   << "A>B 100, B>A 100, A>T 40"
                                                   << "T"
                                                   << "A 1000, B 1000";
    // The capped pair must not spill into X, which keeps its plain 50.
    QTest::newRow("mutual 100 % beside a converging holder") << "A, B, X, T"
                                                             << "A>B 100, B>A 100, A>T 40, X>T 50"
                                                             << "T"
                                                             << "A 1000, B 1000, X 50";
    // Parallel links add: 10 + 15 = 25 % of Y, and Y holds all of T.
    QTest::newRow("parallel links add up") << "X, Y, T"
                                           << "X>Y 10, X>Y 15, Y>T 100"
                                           << "T"
                                           << "X 25, Y 100";
    // X keeps part of itself, so its share is 50 / (1 − 0.3) = 71.43.
    QTest::newRow("self link 30 %") << "X, Y"
                                    << "X>X 30, X>Y 50"
                                    << "Y"
                                    << "X 71.43";
    QTest::newRow("share above 100 counts as 100") << "X, T"
                                                   << "X>T 150"
                                                   << "T"
                                                   << "X 100";
    QTest::newRow("negative share counts as 0") << "X, T"
                                                << "X>T -20"
                                                << "T"
                                                << "";
    QTest::newRow("missing and non-numeric shares count as 0") << "X, Y, T"
                                                               << "X>T, Y>T abc"
                                                               << "T"
                                                               << "";
    QTest::newRow("links without the ownership mark take no part") << "X, Y, T"
                                                                   << "X~T, Y+T 30"
                                                                   << "T"
                                                                   << "Y 30";
    // T holds half of itself: u_T = 0.5 + 0.5·u_T gives 1, shown as 100.
    QTest::newRow("self-held target") << "T"
                                      << "T>T 50"
                                      << "T"
                                      << "T 100";
    // T's link down to C adds nothing, because C holds none of T.
    QTest::newRow("owned nodes hold nothing") << "A, T, C"
                                              << "A>T 50, T>C 100"
                                              << "T"
                                              << "A 50";
}

void tst_EffectiveShares::ultimate()
{
    QFETCH(QString, nodes);
    QFETCH(QString, edges);
    QFETCH(QString, target);
    QFETCH(QString, shares);
    const auto s = scheme(nodes, edges);
    const auto result = Analysis::ultimate(*s, idOf(*s, target));
    // ultimate lists every node of the scheme, zero shares included, in strictly ascending id
    // order and within 0..1000 %.
    QCOMPARE(result.size(), s->nodes().size());
    for (size_t k = 0; k + 1 < result.size(); ++k)
        QVERIFY(result[k].id < result[k + 1].id);
    for (const Analysis::NodeShare &share : result)
        QVERIFY2(share.pct >= 0 && share.pct <= 1000, qPrintable(QString::number(share.pct)));
    QCOMPARE(sharesText(*s, result), shares);
}

void tst_EffectiveShares::ultimateOfUnknownTarget()
{
    const auto s = scheme(QStringLiteral("A, T"), QStringLiteral("A>T 50"));
    // An id outside the scheme yields an empty list rather than all-zero shares.
    QVERIFY(Analysis::ultimate(*s, 99).empty());
}

void tst_EffectiveShares::fullySelfHeldGroupElsewhereLeavesExactShares()
{
    // A and B hold each other fully, which makes their block of the system singular, yet they hold
    // nothing of T: X must keep 50 and A and B must get 0 rather than the cap.
    const auto s = scheme(QStringLiteral("A, B, X, T"), QStringLiteral("A>B 100, B>A 100, X>T 50"));
    const auto result = Analysis::ultimate(*s, idOf(*s, QStringLiteral("T")));
    QCOMPARE(shareOf(result, idOf(*s, QStringLiteral("X"))), 50.0);
    QCOMPARE(shareOf(result, idOf(*s, QStringLiteral("A"))), 0.0);
    QCOMPARE(shareOf(result, idOf(*s, QStringLiteral("B"))), 0.0);
}

void tst_EffectiveShares::collect_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // onlyPersons narrows the holder list only; the "demo, only persons" row keeps the same share
    // and chains.
    QTest::addColumn<bool>("onlyPersons");
    QTest::addColumn<QString>("pct");
    QTest::addColumn<QString>("holders");
    QTest::addColumn<QString>("chains");

    const QString investor = QStringLiteral("Инвестор А.");
    const QString alpha = QStringLiteral("ООО Альфа Холдинг");
    const QString targetCompany = QStringLiteral("ООО Целевая компания");
    // The demo share 33.96 is the sum of its two chains, 28.08 + 5.88, and the holder list runs in
    // descending share.
    QTest::newRow("demo") << "demo"
                          << "" << investor << targetCompany << false << "33.96"
                          << "АО Бета Актив 65, ООО Альфа Холдинг 56.6, ООО Гамма Инвест 35, "
                             "Инвестор А. 33.96, Партнёр Б. 22.64"
                          << "Инвестор А.>ООО Альфа Холдинг>АО Бета Актив>ООО Целевая компания "
                             "28.08; Инвестор А.>ООО Альфа Холдинг>ООО Гамма Инвест>ООО Целевая "
                             "компания 5.88";
    QTest::newRow("demo, only persons")
        << "demo"
        << "" << investor << targetCompany << true << "33.96"
        << "Инвестор А. 33.96, Партнёр Б. 22.64"
        << "Инвестор А.>ООО Альфа Холдинг>АО Бета Актив>ООО Целевая компания 28.08; Инвестор "
           "А.>ООО Альфа Холдинг>ООО Гамма Инвест>ООО Целевая компания 5.88";
    QTest::newRow("demo, target the holding") << "demo"
                                              << "" << investor << alpha << false << "60"
                                              << "Инвестор А. 60, Партнёр Б. 40"
                                              << "Инвестор А.>ООО Альфа Холдинг 60";
    // Links run from owner to owned: nothing holds the investor, so there are no holders, no chain
    // and a share of 0.
    QTest::newRow("demo, against the links") << "demo"
                                             << "" << targetCompany << investor << false << "0"
                                             << ""
                                             << "";
    // Chains are simple paths, so B>A>T carries 50 while the solved share is 66.67; the rounds
    // around the cycle count in the share but not in the chain list.
    QTest::newRow("cross-holding 50/50") << "A, B, T"
                                         << "A>B 50, B>A 50, A>T 100"
                                         << "B"
                                         << "T" << false << "66.67"
                                         << "A 133.33, B 66.67"
                                         << "B>A>T 50";
    QTest::newRow("cross-holding 50/50, target in the cycle") << "A, B"
                                                              << "A>B 50, B>A 50"
                                                              << "B"
                                                              << "A" << false << "66.67"
                                                              << "B 66.67, A 33.33"
                                                              << "B>A 50";
    // A chain ends at its first arrival at T, so S>T>U>T is not listed.
    QTest::newRow("chains end at the target") << "S, T, U"
                                              << "S>T 50, T>U 50, U>T 50"
                                              << "S"
                                              << "T" << false << "66.67"
                                              << "S 66.67, U 66.67, T 33.33"
                                              << "S>T 50";
    QTest::newRow("parallel links copy the chain") << "X, Y, T"
                                                   << "X>Y 10, X>Y 15, Y>T 100"
                                                   << "X"
                                                   << "T" << false << "25"
                                                   << "Y 100, X 25"
                                                   << "X>Y>T 10; X>Y>T 10";
    // Two links at each of the first two steps give 2 × 2 copies of the chain, each priced by the
    // first links (10 % · 20 % · 100 % = 2), while the share uses the sums: 25 % · 50 % = 12.5.
    QTest::newRow("parallel links along a chain multiply")
        << "X, Y, Z, T"
        << "X>Y 10, Y>Z 20, X>Y 15, Y>Z 30, Z>T 100"
        << "X"
        << "T" << false << "12.5"
        << "Z 100, Y 50, X 12.5"
        << "X>Y>Z>T 2; X>Y>Z>T 2; X>Y>Z>T 2; X>Y>Z>T 2";
    // Chains follow links in edge order (S>B before S>A, and B>A before B>T) and never revisit a
    // node; S>B>A>T is 10 % · 50 % · 100 % = 5.
    QTest::newRow("chains in edge order, cycles cut")
        << "S, A, B, T"
        << "S>B 10, S>A 20, A>B 50, B>A 50, B>T 100, A>T 100"
        << "S"
        << "T" << false << "60"
        << "A 200, B 200, S 60"
        << "S>B>A>T 5; S>B>T 10; S>A>B>T 10; S>A>T 20";
    // When source and target coincide, the one-node chain is listed at 0, and the share is the
    // target's share of itself, here 0.
    QTest::newRow("source is the target") << "X, T"
                                          << "X>T 30"
                                          << "T"
                                          << "T" << false << "0"
                                          << "X 30"
                                          << "T 0";
    // Inside the cycle A's share of itself is 33.33, yet the one-node chain still prices at 0.
    QTest::newRow("source is the target inside a cycle") << "A, B"
                                                         << "A>B 50, B>A 50"
                                                         << "A"
                                                         << "A" << false << "33.33"
                                                         << "B 66.67, A 33.33"
                                                         << "A 0";
    QTest::newRow("self link 30 %") << "X, Y"
                                    << "X>X 30, X>Y 50"
                                    << "X"
                                    << "Y" << false << "71.43"
                                    << "X 71.43"
                                    << "X>Y 50";
    // The share is clamped to 100, but pathPct prints the raw 150 of the link.
    QTest::newRow("150 % link: share clamped, chain not") << "X, T"
                                                          << "X>T 150"
                                                          << "X"
                                                          << "T" << false << "100"
                                                          << "X 100"
                                                          << "X>T 150";
    // A link without a share counts as 0, yet the chain through it is still listed.
    QTest::newRow("link without a share") << "X, Y, T"
                                          << "X>Y, Y>T 50"
                                          << "X"
                                          << "T" << false << "0"
                                          << "Y 50"
                                          << "X>Y>T 0";
    // Ids written as "5:B" and "3:A" put A before B at equal shares, even though B is listed
    // first.
    QTest::newRow("equal shares in ascending id order") << "5:B, 3:A, 9:T"
                                                        << "B>T 50, A>T 50"
                                                        << "A"
                                                        << "T" << false << "50"
                                                        << "A 50, B 50"
                                                        << "A>T 50";
    QTest::newRow("only persons drops companies") << "@P, C, T"
                                                  << "P>C 50, C>T 80"
                                                  << "P"
                                                  << "T" << true << "40"
                                                  << "P 40"
                                                  << "P>C>T 40";
    // With an unknown source the holders of T are still computed, but there is no chain and the
    // share is 0.
    QTest::newRow("unknown source still lists the holders") << "X, T"
                                                            << "X>T 30"
                                                            << "#99"
                                                            << "T" << false << "0"
                                                            << "X 30"
                                                            << "";
    QTest::newRow("unknown target") << "X, T"
                                    << "X>T 30"
                                    << "X"
                                    << "#99" << false << "0"
                                    << ""
                                    << "";
    QTest::newRow("no source chosen") << "X, T"
                                      << "X>T 30"
                                      << ""
                                      << "T" << false << "0"
                                      << ""
                                      << "";
}

void tst_EffectiveShares::collect()
{
    QFETCH(QString, nodes);
    QFETCH(QString, edges);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, onlyPersons);
    QFETCH(QString, pct);
    QFETCH(QString, holders);
    QFETCH(QString, chains);
    const auto s = scheme(nodes, edges);
    // Source, target and the persons-only flag go to collect as one brace-initialised request.
    const Analysis::CalculationResult result
        = Analysis::collect(*s, {choice(*s, source), choice(*s, target), onlyPersons});
    QCOMPARE(Model::fmt(result.pct), pct);
    QCOMPARE(holdersText(result), holders);
    QCOMPARE(chainsText(*s, result.paths), chains);
    // The stand-alone search gives the same chains as the calculation.
    if (result.s && result.t && s->contains(*result.s))
        QCOMPARE(chainsText(*s, Analysis::findPaths(*s, *result.s, *result.t)), chains);
}

void tst_EffectiveShares::choiceNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("tName");
    QTest::newRow("both chosen") << "X"
                                 << "T"
                                 << "X"
                                 << "T";
    // An empty choice and an unknown id each get their own fixed label in place of a name.
    QTest::newRow("none chosen") << ""
                                 << ""
                                 << "Не выбрано"
                                 << "Не выбрано";
    QTest::newRow("unknown ids") << "#99"
                                 << "#98"
                                 << "Неизвестно"
                                 << "Неизвестно";
}

void tst_EffectiveShares::choiceNames()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, sName);
    QFETCH(QString, tName);
    const auto s = scheme(QStringLiteral("X, T"), QStringLiteral("X>T 30"));
    const auto result = Analysis::collect(*s, {choice(*s, source), choice(*s, target), false});
    QCOMPARE(result.sName, sName);
    QCOMPARE(result.tName, tName);
    // The chosen ids come back unchanged, including ones that name no node.
    QCOMPARE(result.s, choice(*s, source));
    QCOMPARE(result.t, choice(*s, target));
}

void tst_EffectiveShares::pathPctAndText()
{
    const auto s = scheme(QStringLiteral("X, Y, T"), QStringLiteral("X>Y 40, X>Y 60, Y>T"));
    // The ids 1, 2 and 3 are taken as X, Y and T in the order listed, which the expected text "X →
    // #99" and owned(1) bear out.
    const std::vector<NodeId> noLink{1, 3};
    const std::vector<NodeId> single{1};
    const std::vector<NodeId> firstParallel{1, 2};
    const std::vector<NodeId> missing{1, 99};
    // With no direct X>T link the chain prices at 0, a single node has no link and gives 0, and
    // with two parallel X>Y links only the first, 40, is used.
    QCOMPARE(Analysis::pathPct(*s, noLink), 0.0);
    QCOMPARE(Analysis::pathPct(*s, single), 0.0);
    QCOMPARE(Analysis::pathPct(*s, firstParallel), 40.0);
    // An id with no node prints as '#' followed by the id.
    QCOMPARE(Analysis::pText(*s, missing), QStringLiteral("X → #99"));
    // owned lists Y once per parallel link.
    QCOMPARE(Analysis::owned(*s, 1), (std::vector<NodeId>{2, 2}));
}

void tst_EffectiveShares::solve_data()
{
    QTest::addColumn<QList<double>>("matrix"); // rows one after another
    QTest::addColumn<QList<double>>("rhs");
    QTest::addColumn<QList<double>>("expected"); // empty: no solution

    // [[0,1],[1,0]] has a zero first pivot, so a row swap is required; the solution is x = 3, y =
    // 2.
    QTest::newRow("needs a row swap")
        << QList<double>{0, 1, 1, 0} << QList<double>{2, 3} << QList<double>{3, 2};
    QTest::newRow("3x3") << QList<double>{2, 1, -1, -3, -1, 2, -2, 1, 2}
                         << QList<double>{8, -11, -3} << QList<double>{2, 3, -1};
    QTest::newRow("singular") << QList<double>{1, 2, 2, 4} << QList<double>{1, 2}
                              << QList<double>{};
    // A pivot of 1e-13 is below the threshold and the system is refused, while a pivot of exactly
    // 1e-12 is accepted and scales to x = 1.
    QTest::newRow("pivot below 1e-12")
        << QList<double>{1e-13, 0, 0, 1} << QList<double>{1, 1} << QList<double>{};
    QTest::newRow("pivot at 1e-12")
        << QList<double>{1e-12, 0, 0, 1} << QList<double>{1e-12, 1} << QList<double>{1, 1};
}

void tst_EffectiveShares::solve()
{
    QFETCH(QList<double>, matrix);
    QFETCH(QList<double>, rhs);
    QFETCH(QList<double>, expected);
    const int n = int(rhs.size());
    // The flat list is read row by row into an n×n matrix.
    Analysis::DenseMatrix a(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            a(r, c) = matrix[r * n + c];
    const std::vector<double> b(rhs.begin(), rhs.end());
    const auto x = Analysis::solve(a, b);
    // A refused system must give no value, and each expected entry must match within 1e-12.
    QCOMPARE(x.has_value(), !expected.isEmpty());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs((*x)[size_t(i)] - expected[i]) < 1e-12, qPrintable(QString::number(i)));
    QCOMPARE(a(0, 0), matrix[0]); // the caller's system is left as it was
    QCOMPARE(b, std::vector<double>(rhs.begin(), rhs.end()));
}

void tst_EffectiveShares::solveMatchesPlainGaussJordan()
{
    // A fixed seed keeps the 300 systems identical on every run.
    QRandomGenerator random(42);
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + int(random.bounded(40));
        const int zeros = int(random.bounded(100)); // percent of entries left zero
        // rows mirrors a entry by entry, so the reference solver sees the same system.
        std::vector<std::vector<double>> rows(size_t(n), std::vector<double>(size_t(n), 0.0));
        Analysis::DenseMatrix a(n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (int(random.bounded(100)) >= zeros)
                    a(r, c) = rows[size_t(r)][size_t(c)] = random.bounded(2.0) - 1;
        // Some systems are made singular: one row repeats another.
        if (n > 1 && random.bounded(4) == 0) {
            const int from = int(random.bounded(n));
            const int to = (from + 1) % n;
            rows[size_t(to)] = rows[size_t(from)];
            for (int c = 0; c < n; ++c)
                a(to, c) = a(from, c);
        }
        std::vector<double> b(static_cast<size_t>(n));
        for (double &v : b)
            v = random.bounded(2.0) - 1;
        // Both solvers must agree on whether a solution exists and, if it does, on every entry
        // within 1e-9 relative to its size.
        const auto expected = plainGaussJordan(rows, b);
        const auto actual = Analysis::solve(a, b);
        QCOMPARE(actual.has_value(), expected.has_value());
        if (!expected) {
            ++failures;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const double e = (*expected)[size_t(i)];
            QVERIFY2(std::abs((*actual)[size_t(i)] - e) <= 1e-9 * std::max(1.0, std::abs(e)),
                     qPrintable(QStringLiteral("round %1, x%2: %3 vs %4")
                                    .arg(round)
                                    .arg(i)
                                    .arg((*actual)[size_t(i)])
                                    .arg(e)));
        }
    }
    QVERIFY(failures > 0); // the singular systems are refused alike
}

void tst_EffectiveShares::acyclicSharesAreSumsOfChains()
{
    // A fixed seed keeps the 200 schemes identical on every run.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + int(random.bounded(10));
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << QStringLiteral("N%1").arg(i);
        // Links only from lower to higher numbers, at most one per pair: no cycle, no copies.
        QStringList links;
        // Each pair is linked with probability 1/3, at a share of 0 to 99.9 in steps of 0.1.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (random.bounded(3) == 0)
                    links << QStringLiteral("N%1>N%2 %3")
                                 .arg(i)
                                 .arg(j)
                                 .arg(random.bounded(1000) / 10.0);
        // Scheme order shuffled, so indices and ids disagree with the topological order.
        for (int i = n - 1; i > 0; --i)
            names.swapItemsAt(i, int(random.bounded(i + 1)));
        const auto s = scheme(names.join(u','), links.join(u','));
        // The highest-numbered node only receives links, so every other node can reach it only
        // along forward chains.
        const NodeId target = idOf(*s, QStringLiteral("N%1").arg(n - 1));
        const auto shares = Analysis::ultimate(*s, target);
        for (const Analysis::NodeShare &share : shares) {
            // The target is skipped because its one-node chain prices at 0.
            if (share.id == target)
                continue;
            double sum = 0;
            // With no cycles and no parallel links, each stake in the target follows exactly one
            // simple chain, so the chain sum must equal the solved share.
            for (const auto chain : Analysis::findPaths(*s, share.id, target))
                sum += Analysis::pathPct(*s, chain);
            QVERIFY2(std::abs(share.pct - sum) < 1e-9,
                     qPrintable(
                         QStringLiteral("round %1: %2 vs %3").arg(round).arg(share.pct).arg(sum)));
        }
    }
}

void tst_EffectiveShares::cyclicSharesMatchFixedPoint()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + int(random.bounded(12));
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << QStringLiteral("N%1").arg(i);
        // Any direction, parallel links and self links included; the shares into each node
        // stay below 90 % in total so that the plain iteration converges.
        QStringList links;
        // into[j] tracks the total already given into node j. Capping it at 90 % keeps each column
        // of the reference matrix summing to at most 0.9, so its iteration shrinks errors on every
        // pass.
        std::vector<double> into(size_t(n), 0.0);
        const int count = int(random.bounded(3 * n));
        for (int k = 0; k < count; ++k) {
            const int i = int(random.bounded(n));
            const int j = int(random.bounded(n));
            // Draws run from 0 to 59.9 and are cut to what is left under 90; a zero draw or a full
            // node adds no link.
            const double pct = std::min(random.bounded(600) / 10.0, 90 - into[size_t(j)]);
            if (pct <= 0)
                continue;
            into[size_t(j)] += pct;
            links << QStringLiteral("N%1>N%2 %3").arg(i).arg(j).arg(pct);
        }
        const auto s = scheme(names.join(u','), links.join(u','));
        // The target is picked by position, so it may sit inside a cycle or outside one.
        const int t = int(random.bounded(n));
        const NodeId target = s->nodes()[size_t(t)].id;
        const auto shares = Analysis::ultimate(*s, target);
        const std::vector<double> expected = referenceShares(*s, target);
        // Every node is compared, the target included, so ultimate must list all of them.
        for (size_t i = 0; i < expected.size(); ++i) {
            const double actual = shareOf(shares, s->nodes()[i].id);
            QVERIFY2(std::abs(actual - expected[i]) < 1e-7,
                     qPrintable(QStringLiteral("round %1 node %2: %3 vs %4")
                                    .arg(round)
                                    .arg(i)
                                    .arg(actual)
                                    .arg(expected[i])));
        }
    }
}

void tst_EffectiveShares::longChainDoesNotExhaustTheStack()
{
    // 100000 nodes in one line, each holding all of the next, make the single chain from 1 to n
    // 100000 nodes deep.
    constexpr int n = 100000;
    Json doc = Json::object();
    doc["nodes"] = Json::array();
    doc["edges"] = Json::array();
    for (int i = 1; i <= n; ++i)
        doc["nodes"].push_back(
            {{"id", i}, {"name", "N"}, {"kind", "Компания"}, {"x", 0}, {"y", 0}});
    for (int i = 1; i < n; ++i)
        doc["edges"].push_back(
            {{"owner_id", i}, {"owned_id", i + 1}, {"pct", 100}, {"isOwner", true}});
    Scheme s;
    s.loadDocument(doc);
    const auto result = Analysis::collect(s, {NodeId(1), NodeId(n), false});
    // Each of nodes 1..n−1 holds 100 % of the last node, so there are n − 1 holders and one chain
    // through every node.
    QCOMPARE(result.pct, 100.0);
    QCOMPARE(result.items.size(), size_t(n - 1));
    QCOMPARE(result.paths.size(), qsizetype(1));
    QCOMPARE(result.paths[0].size(), size_t(n));
}

void tst_EffectiveShares::denseCrossHoldingCutsTheChainList()
{
    // Everyone holds a little of everyone: the simple chains outnumber any memory.
    constexpr int n = 40;
    Json doc = Json::object();
    doc["nodes"] = Json::array();
    doc["edges"] = Json::array();
    // Every ordered pair of distinct nodes is linked at 0.3 %, giving 40 · 39 = 1560 links.
    for (int i = 1; i <= n; ++i)
        doc["nodes"].push_back({{"id", i}, {"name", "N"}, {"kind", "Компания"}});
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (i != j)
                doc["edges"].push_back(
                    {{"owner_id", i}, {"owned_id", j}, {"pct", 0.3}, {"isOwner", true}});
        }
    }
    Scheme s;
    s.loadDocument(doc);
    // The chain search stops at MAX_CHAINS and sets chainsTruncated, and every kept chain must
    // still run from 1 to n.
    const auto result = Analysis::collect(s, {NodeId(1), NodeId(n), false});
    QVERIFY(result.chainsTruncated);
    QVERIFY(result.paths.size() > 0);
    QVERIFY(result.paths.size() <= Analysis::MAX_CHAINS);
    for (const auto chain : result.paths) {
        QCOMPARE(chain.front(), NodeId(1));
        QCOMPARE(chain.back(), NodeId(n));
    }
    // The shares come from the solve, not from the chains.
    for (const auto &share : Analysis::ultimate(s, NodeId(n))) {
        // Node 1's share must equal the one ultimate gives, even though the chain list was cut.
        if (share.id == 1)
            QCOMPARE(result.pct, share.pct);
    }
    // With every node linked to every other, all 40 nodes, the target included, hold a non-zero
    // share.
    QCOMPARE(result.items.size(), size_t(n));

    // The flag starts true, so findPaths must clear it when the search completes.
    bool truncated = true;
    const auto demo = scheme(QStringLiteral("demo"));
    // The demo pair has two chains, far below the limit, so neither findPaths nor collect reports
    // truncation.
    QCOMPARE(Analysis::findPaths(*demo, 4, 6, &truncated).size(), qsizetype(2));
    QVERIFY(!truncated);
    QVERIFY(!Analysis::collect(*demo, {NodeId(4), NodeId(6), false}).chainsTruncated);
}

QTEST_GUILESS_MAIN(tst_EffectiveShares)
#include "tst_effectiveshares.moc"
