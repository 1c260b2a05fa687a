#include "testschemes.h"

#include <analysis/ownergraph.h>
#include <analysis/riskanalysis.h>

#include <QTest>

using namespace Tenuro;
using namespace TestSchemes;

namespace {

QString levelsText(const Analysis::RiskLevels &levels)
{
    return QStringList{Analysis::riskLevelKey(levels.cycle), Analysis::riskLevelKey(levels.split),
                       Analysis::riskLevelKey(levels.nominal), Analysis::riskLevelKey(levels.cross)}
        .join(u' ');
}

QStringList descriptions(const Analysis::RiskReport &report)
{
    QStringList result;
    for (const Analysis::RiskAlert &alert : report.alerts)
        result << alert.description;
    return result;
}

// n companies N1 … Nn held in a ring of 50 % links.
QString ringNodes(int n, int first = 1)
{
    QStringList names;
    for (int i = first; i < first + n; ++i)
        names << QStringLiteral("N%1").arg(i);
    return names.join(u',');
}
QString ringEdges(int n, int first = 1)
{
    QStringList links;
    for (int i = first; i < first + n; ++i)
        links << QStringLiteral("N%1>N%2 50").arg(i).arg(i + 1 < first + n ? i + 1 : first);
    return links.join(u',');
}
// k separate pairs holding 50 % of each other.
QString pairNodes(int k)
{
    return ringNodes(2 * k);
}
QString pairEdges(int k)
{
    QStringList links;
    for (int i = 1; i <= 2 * k; i += 2)
        links << QStringLiteral("N%1>N%2 50, N%2>N%1 50").arg(i).arg(i + 1);
    return links.join(u',');
}

const QString CYCLE = QStringLiteral(
    "Цепочка владения возвращается к исходному участнику (цикл по связям долей). Пример: %1.");
const QString SPLIT = QStringLiteral("Есть прямые доли в диапазоне 20–25% (%1%2).");
const QString OWNERS = QStringLiteral(", у %1 несколько таких исходящих связей");
const QString NOMINAL = QStringLiteral("Физлица с единственной долей владения <10%: %1.");
const QString CROSS = QStringLiteral("Пар взаимных прямых долей (A→B и B→A): %1.");
const QString ALL_CLEAR
    = QStringLiteral("Продолжайте проверку вручную и при необходимости уточняйте данные.");
const QString EMPTY
    = QStringLiteral("Добавьте узлы и связи владения — анализ появится автоматически.");

} // namespace

class tst_RiskAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void levels_data();
    void levels();
    void alertTexts();
    void cycleSearchFollowsSchemeAndEdgeOrder();
    void components();
    void longRingDoesNotExhaustTheStack();
};

void tst_RiskAnalysis::levels_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("levels"); // cycle split nominal cross
    QTest::addColumn<QStringList>("descriptions");

    const auto row = [](const char *name, const QString &nodes, const QString &edges,
                        const char *levels, const QStringList &texts) {
        QTest::newRow(name) << nodes << edges << QString::fromLatin1(levels) << texts;
    };
    row("demo", QStringLiteral("demo"), {}, "none none none none", {ALL_CLEAR});
    row("no nodes", {}, {}, "none none none none", {EMPTY});
    row("only sole-executive-body links", QStringLiteral("A, B"), QStringLiteral("A~B, B~A"),
        "none none none none", {EMPTY});
    row("ring of three", ringNodes(3), ringEdges(3), "low none none none",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N3 → N1"))});
    row("pair 50/50", QStringLiteral("A, B"), QStringLiteral("A>B 50, B>A 50"), "low none none low",
        {CYCLE.arg(QStringLiteral("A → B → A")), CROSS.arg(1)});
    row("ring of four", ringNodes(4), ringEdges(4), "med none none none",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N3 → N4 → N1"))});
    row("ring of six", ringNodes(6), ringEdges(6), "med none none none",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N3 → N4 → N5 → N6 → N1"))});
    row("ring of seven", ringNodes(7), ringEdges(7), "high none none none",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N3 → N4 → N5 → N6 → N7 → N1"))});
    row("two pairs", pairNodes(2), pairEdges(2), "med none none med",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N1")), CROSS.arg(2)});
    row("three pairs", pairNodes(3), pairEdges(3), "high none none med",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N1")), CROSS.arg(3)});
    row("four pairs", pairNodes(4), pairEdges(4), "high none none high",
        {CYCLE.arg(QStringLiteral("N1 → N2 → N1")), CROSS.arg(4)});
    row("self link alone", QStringLiteral("X, Y"), QStringLiteral("X>X 50, X>Y 50"),
        "low none none none", {CYCLE.arg(QStringLiteral("X → X"))});
    row("self link beside a pair", QStringLiteral("X, A, B"),
        QStringLiteral("X>X 50, A>B 50, B>A 50"), "low none none low",
        {CYCLE.arg(QStringLiteral("X → X")), CROSS.arg(1)});
    row("parallel links make one cross pair", QStringLiteral("A, B"),
        QStringLiteral("A>B 30, A>B 40, B>A 50"), "low none none low",
        {CYCLE.arg(QStringLiteral("A → B → A")), CROSS.arg(1)});
    row("ownership against the mark only is no cycle", QStringLiteral("A, B"),
        QStringLiteral("A>B 50, B~A"), "none none none none", {ALL_CLEAR});
    row("one link of 20 %", QStringLiteral("A, B"), QStringLiteral("A>B 20"), "none low none none",
        {SPLIT.arg(QStringLiteral("1 связь")).arg(QString())});
    row("24.9999 counts, 25 does not", QStringLiteral("A, B, C, D"),
        QStringLiteral("A>B 24.9999, C>D 25, C>B 19.9999"), "none low none none",
        {SPLIT.arg(QStringLiteral("1 связь")).arg(QString())});
    row("one owner with two split links", QStringLiteral("A, B, C"),
        QStringLiteral("A>B 21, A>C 22"), "none med none none",
        {SPLIT.arg(QStringLiteral("2 связи")).arg(OWNERS.arg(QStringLiteral("1 владельца")))});
    row("parallel split links count separately", QStringLiteral("A, B"),
        QStringLiteral("A>B 21, A>B 22"), "none med none none",
        {SPLIT.arg(QStringLiteral("2 связи")).arg(OWNERS.arg(QStringLiteral("1 владельца")))});
    row("four split links from four owners", QStringLiteral("A, B, C, D, T"),
        QStringLiteral("A>T 20, B>T 20, C>T 20, D>T 20"), "none med none none",
        {SPLIT.arg(QStringLiteral("4 связи")).arg(QString())});
    row("five split links from five owners", QStringLiteral("A, B, C, D, E, T"),
        QStringLiteral("A>T 20, B>T 20, C>T 20, D>T 20, E>T 20"), "none high none none",
        {SPLIT.arg(QStringLiteral("5 связей")).arg(QString())});
    row("two owners with two split links each", QStringLiteral("A, B, X, Y"),
        QStringLiteral("A>X 21, A>Y 21, B>X 22, B>Y 22"), "none high none none",
        {SPLIT.arg(QStringLiteral("4 связи")).arg(OWNERS.arg(QStringLiteral("2 владельцев")))});
    row("person with one 9.99 % link", QStringLiteral("@P, C"), QStringLiteral("P>C 9.99"),
        "none none low none", {NOMINAL.arg(1)});
    row("person with one 0 % link", QStringLiteral("@P, C"), QStringLiteral("P>C 0"),
        "none none low none", {NOMINAL.arg(1)});
    row("not nominal: 10 %, two links, a company, no share", QStringLiteral("@P, @Q, R, @S, C, D"),
        QStringLiteral("P>C 10, Q>C 5, Q>D 5, R>C 5, S>D, S~C"), "none none none none",
        {ALL_CLEAR});
    row("three nominal holders", QStringLiteral("@P, @Q, @R, C"),
        QStringLiteral("P>C 1, Q>C 2, R>C 3"), "none none med none", {NOMINAL.arg(3)});
    row("four nominal holders", QStringLiteral("@P, @Q, @R, @S, C"),
        QStringLiteral("P>C 1, Q>C 2, R>C 3, S>C 4"), "none none high none", {NOMINAL.arg(4)});
}

void tst_RiskAnalysis::levels()
{
    QFETCH(QString, nodes);
    QFETCH(QString, edges);
    QFETCH(QString, levels);
    QFETCH(QStringList, descriptions);
    const auto s = scheme(nodes, edges);
    const Analysis::RiskReport report = Analysis::computeRiskAnalysis(*s);
    QCOMPARE(levelsText(report.levels), levels);
    QCOMPARE(::descriptions(report), descriptions);
}

void tst_RiskAnalysis::alertTexts()
{
    using Look = Analysis::RiskAlert::Look;
    // Every check fires once: a cross-held pair, a split link, a nominal holder.
    const auto s = scheme(QStringLiteral("A, B, @P"), QStringLiteral("A>B 50, B>A 22, P>A 5"));
    const Analysis::RiskReport report = Analysis::computeRiskAnalysis(*s);
    QCOMPARE(report.alerts.size(), size_t(4));
    for (const Analysis::RiskAlert &alert : report.alerts)
        QCOMPARE(alert.look, Look::Warning);
    QCOMPARE(report.alerts[0].heading, QStringLiteral("⚠ Обнаружена замкнутая структура владения"));
    QCOMPARE(report.alerts[0].risks,
             QStringLiteral("Риски: искажение долей, сложности с бенефициарами, комплаенс."));
    QCOMPARE(report.alerts[0].legalComment,
             QStringLiteral("Юридический комментарий: в практике такие структуры могут "
                            "рассматриваться как потенциально рискованные с точки зрения "
                            "раскрытия бенефициаров."));
    QCOMPARE(report.alerts[1].heading, QStringLiteral("⚠ Обнаружено дробление долей"));
    QCOMPARE(report.alerts[1].risks, QStringLiteral("Риски: сокрытие контроля, налоговые риски."));
    QCOMPARE(report.alerts[2].heading, QStringLiteral("⚠ Возможны признаки номинального владения"));
    QCOMPARE(report.alerts[2].risks,
             QStringLiteral("Риски: утрата контроля, юридические риски (эвристика по схеме)."));
    QCOMPARE(report.alerts[3].heading, QStringLiteral("⚠ Обнаружено перекрёстное владение"));
    QCOMPARE(report.alerts[3].risks,
             QStringLiteral("Риски: искажение структуры, сложности учёта."));
    for (size_t k = 1; k < 4; ++k)
        QVERIFY(report.alerts[k].legalComment.isEmpty());

    const auto demo = scheme(QStringLiteral("demo"));
    const Analysis::RiskReport clear = Analysis::computeRiskAnalysis(*demo);
    QCOMPARE(clear.alerts.size(), size_t(1));
    QCOMPARE(clear.alerts[0].look, Look::AllClear);
    QCOMPARE(clear.alerts[0].heading,
             QStringLiteral("✓ Явных сигналов по четырём проверкам не найдено"));
    const auto empty = scheme(QStringLiteral("A"));
    QCOMPARE(Analysis::computeRiskAnalysis(*empty).alerts[0].look, Look::EmptyState);

    QCOMPARE(Analysis::riskMatrixHeader(),
             (QStringList{QStringLiteral("Тип"), QStringLiteral("Низкий"),
                          QStringLiteral("Средний"), QStringLiteral("Высокий")}));
    QCOMPARE(Analysis::riskMatrixRowLabels(),
             (QStringList{QStringLiteral("Замкнутость"), QStringLiteral("Дробление"),
                          QStringLiteral("Номиналы"), QStringLiteral("Перекрёстное")}));
}

void tst_RiskAnalysis::cycleSearchFollowsSchemeAndEdgeOrder()
{
    // From A the search enters B, then follows B's links in edge order: B→C comes before B→A.
    const auto s
        = scheme(QStringLiteral("A, B, C"), QStringLiteral("A>B 30, B>C 30, C>B 30, B>A 30"));
    const Analysis::OwnerGraph graph(*s);
    QCOMPARE(graph.ownedOf(1), (std::vector<NodeId>{3, 1}));
    QCOMPARE(Analysis::findCycleDirected(graph), (std::optional(std::vector<NodeId>{2, 3, 2})));
    // Scheme order decides where the search starts.
    const auto later
        = scheme(QStringLiteral("3:C, 1:A, 2:B"), QStringLiteral("A>B 30, B>C 30, C>B 30, B>A 30"));
    QCOMPARE(Analysis::findCycleDirected(Analysis::OwnerGraph(*later)),
             (std::optional(std::vector<NodeId>{3, 2, 3})));
    const auto acyclic
        = scheme(QStringLiteral("A, B, C"), QStringLiteral("A>B 30, A>C 30, B>C 30"));
    QVERIFY(!Analysis::findCycleDirected(Analysis::OwnerGraph(*acyclic)));
}

void tst_RiskAnalysis::components()
{
    const auto s = scheme(QStringLiteral("A, B, C, D, E"),
                          QStringLiteral("A>B 10, B>C 10, C>A 10, C>D 10, D>E 10, E>D 10, E>E 5"));
    QList<QList<NodeId>> groups;
    for (const auto component : Analysis::kosarajuSCCs(Analysis::OwnerGraph(*s))) {
        QList<NodeId> ids(component.begin(), component.end());
        std::sort(ids.begin(), ids.end());
        groups << ids;
    }
    std::sort(groups.begin(), groups.end());
    QCOMPARE(groups, (QList<QList<NodeId>>{{1, 2, 3}, {4, 5}}));
}

void tst_RiskAnalysis::longRingDoesNotExhaustTheStack()
{
    constexpr int n = 100000;
    Json doc = Json::object();
    doc["nodes"] = Json::array();
    doc["edges"] = Json::array();
    for (int i = 1; i <= n; ++i)
        doc["nodes"].push_back(
            {{"id", i}, {"name", "N"}, {"kind", "Компания"}, {"x", 0}, {"y", 0}});
    for (int i = 1; i <= n; ++i)
        doc["edges"].push_back(
            {{"owner_id", i}, {"owned_id", i % n + 1}, {"pct", 50}, {"isOwner", true}});
    Scheme s;
    s.loadDocument(doc);
    const Analysis::RiskReport report = Analysis::computeRiskAnalysis(s);
    QCOMPARE(Analysis::riskLevelKey(report.levels.cycle), QStringLiteral("high"));
    const auto cycle = Analysis::findCycleDirected(Analysis::OwnerGraph(s));
    QVERIFY(cycle);
    QCOMPARE(cycle->size(), size_t(n + 1));
}

QTEST_GUILESS_MAIN(tst_RiskAnalysis)
#include "tst_riskanalysis.moc"
