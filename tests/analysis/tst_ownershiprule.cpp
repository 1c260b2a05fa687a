#include "testschemes.h"

#include <analysis/ownershiprule.h>

#include <QTest>

using namespace Tenuro;
using namespace TestSchemes;

namespace {

QString refusal(const QString &name, const QString &sum, const QString &clause, const QString &p,
                const QString &total)
{
    return QStringLiteral("Сумма прямых долей в «%1» не может превышать 100%. Сейчас по другим "
                          "связям %2%%3; с указанной долей %4% получится %5%. Уменьшите долю или "
                          "скорректируйте остальные связи.")
        .arg(name, sum, clause, p, total);
}

const QString NOT_COUNTED = QStringLiteral(" (эта связь не учтена)");

} // namespace

class tst_OwnershipRule : public QObject
{
    Q_OBJECT

private slots:
    void validateOwnerEdgeInput_data();
    void validateOwnerEdgeInput();
    void sumIncomingOwnerPct();
    void conflicts_data();
    void conflicts();
};

void tst_OwnershipRule::validateOwnerEdgeInput_data()
{
    QTest::addColumn<QString>("edges"); // over the nodes A, B, C, X, Y
    QTest::addColumn<QString>("owned");
    QTest::addColumn<QString>("pct"); // "-" for no share text at all
    QTest::addColumn<bool>("isOwner");
    QTest::addColumn<QString>("edited");  // edge id, empty for a new link
    QTest::addColumn<QString>("message"); // empty: the link passes

    const QString sixty = QStringLiteral("A>X 60");
    QTest::newRow("new link to exactly 100") << sixty << "X"
                                             << "40" << true << ""
                                             << "";
    QTest::newRow("new link to 100.01") << sixty << "X"
                                        << "40.01" << true << ""
                                        << "";
    QTest::newRow("new link to 100.02")
        << sixty << "X"
        << "40.02" << true << ""
        << refusal(QStringLiteral("X"), QStringLiteral("60"), QString(), QStringLiteral("40.02"),
                   QStringLiteral("100.02"));
    QTest::newRow("edited link leaves its own share out")
        << "A>X 60, B>X 40"
        << "X"
        << "65" << true << "e1"
        << refusal(QStringLiteral("X"), QStringLiteral("40"), NOT_COUNTED, QStringLiteral("65"),
                   QStringLiteral("105"));
    QTest::newRow("edited link within the limit") << "A>X 60, B>X 40"
                                                  << "X"
                                                  << "60" << true << "e1"
                                                  << "";
    QTest::newRow("moved link checks the new node only")
        << "A>X 60, B>Y 50"
        << "Y"
        << "55" << true << "e1"
        << refusal(QStringLiteral("Y"), QStringLiteral("50"), NOT_COUNTED, QStringLiteral("55"),
                   QStringLiteral("105"));
    QTest::newRow("moved link fits the new node") << "A>X 60, B>Y 50"
                                                  << "Y"
                                                  << "50" << true << "e1"
                                                  << "";
    QTest::newRow("share above 100 is tested as 100")
        << "A>X 1"
        << "X"
        << "150" << true << ""
        << refusal(QStringLiteral("X"), QStringLiteral("1"), QString(), QStringLiteral("100"),
                   QStringLiteral("101"));
    QTest::newRow("negative share is tested as 0, refused into a node over 100")
        << "A>X 70, B>X 70"
        << "X"
        << "-5" << true << ""
        << refusal(QStringLiteral("X"), QStringLiteral("140"), QString(), QStringLiteral("0"),
                   QStringLiteral("140"));
    QTest::newRow("a node over 100 does not block others") << "A>X 70, B>X 70"
                                                           << "Y"
                                                           << "100" << true << ""
                                                           << "";
    QTest::newRow("sole executive body only is never tested") << sixty << "X"
                                                              << "100" << false << ""
                                                              << "";
    QTest::newRow("empty share text passes") << sixty << "X"
                                             << "" << true << ""
                                             << "";
    QTest::newRow("absent share text passes") << sixty << "X"
                                              << "-" << true << ""
                                              << "";
    QTest::newRow("links without a share or the ownership mark count nothing")
        << "A>X, B~X 90, C+X 60"
        << "X"
        << "40" << true << ""
        << "";
    QTest::newRow("stored shares are summed unclamped")
        << "A>X 150"
        << "X"
        << "0" << true << ""
        << refusal(QStringLiteral("X"), QStringLiteral("150"), QString(), QStringLiteral("0"),
                   QStringLiteral("150"));
}

void tst_OwnershipRule::validateOwnerEdgeInput()
{
    QFETCH(QString, edges);
    QFETCH(QString, owned);
    QFETCH(QString, pct);
    QFETCH(bool, isOwner);
    QFETCH(QString, edited);
    QFETCH(QString, message);
    const auto s = scheme(QStringLiteral("A, B, C, X, Y"), edges);
    const auto result = Analysis::validateOwnerEdgeInput(
        *s, idOf(*s, owned), pct == u"-" ? std::nullopt : std::optional<QString>(pct), isOwner,
        edited.isEmpty() ? std::nullopt : std::optional<QString>(edited));
    QCOMPARE(result.value_or(QString()), message);
}

void tst_OwnershipRule::sumIncomingOwnerPct()
{
    const auto s = scheme(QStringLiteral("A, B, X"), QStringLiteral("A>X 30, B>X 20.5, A>X 10"));
    QCOMPARE(Analysis::sumIncomingOwnerPct(*s, 3), 60.5);
    QCOMPARE(Analysis::sumIncomingOwnerPct(*s, 3, QStringLiteral("e2")), 40.0);
    QCOMPARE(Analysis::sumIncomingOwnerPct(*s, 1), 0.0);
    QCOMPARE(Analysis::ownerSumRefusalTitle(), QStringLiteral("Сумма прямых долей больше 100%"));
}

void tst_OwnershipRule::conflicts_data()
{
    QTest::addColumn<QString>("edges"); // over the nodes A, B, C, D, X, Y
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("two 70 % links")
        << "A>X 70, B>X 70"
        << QStringList{QStringLiteral("«X»: сумма прямых долей 140% (допустимо ≤100%)")};
    QTest::newRow("ordered by the first share received")
        << "A>Y 80, B>X 70, C>X 70, D>Y 30"
        << QStringList{QStringLiteral("«Y»: сумма прямых долей 110% (допустимо ≤100%)"),
                       QStringLiteral("«X»: сумма прямых долей 140% (допустимо ≤100%)")};
    QTest::newRow("100.01 is no conflict, 100.02 is")
        << "A>X 60, B>X 40.01, A>Y 60, B>Y 40.02"
        << QStringList{QStringLiteral("«Y»: сумма прямых долей 100.02% (допустимо ≤100%)")};
    QTest::newRow("links without a share or the mark count nothing")
        << "A>X, B~X 70, C>X 60, D+X 40" << QStringList{};
}

void tst_OwnershipRule::conflicts()
{
    QFETCH(QString, edges);
    QFETCH(QStringList, lines);
    const auto s = scheme(QStringLiteral("A, B, C, D, X, Y"), edges);
    QStringList actual;
    for (const Analysis::OwnershipConflict &conflict : Analysis::getAllOwnershipConflicts(*s)) {
        QCOMPARE(conflict.name, s->node(conflict.id)->name);
        actual << Analysis::ownershipConflictLine(conflict);
    }
    QCOMPARE(actual, lines);
    QCOMPARE(Analysis::ownershipConflictHint(),
             QStringLiteral("Исправьте связи владения в диалоге связи."));
}

QTEST_GUILESS_MAIN(tst_OwnershipRule)
#include "tst_ownershiprule.moc"
