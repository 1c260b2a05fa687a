#include "shell/gradienttitle.h"

#include <QTest>

using Tenuro::Shell::GradientTitle;

// The title's light moves only while someone can see it, so an idle window leaves the
// processor idle.
class tst_GradientTitle : public QObject
{
    Q_OBJECT

private slots:
    void movesOnlyInTheActiveWindow();
    void stopsWhenHidden();
};

void tst_GradientTitle::movesOnlyInTheActiveWindow()
{
    QWidget window;
    auto *title = new GradientTitle(QStringLiteral("Tenuro"), &window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(title->isMoving());
    const qreal start = title->phase();
    QTRY_VERIFY(title->phase() != start);

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!title->isMoving());
    const qreal paused = title->phase();

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(title->isMoving());
    // It goes on from where it paused instead of jumping to where the clock would have it.
    QVERIFY2(qAbs(title->phase() - paused) < 0.5, qPrintable(QString::number(title->phase())));
    QTRY_VERIFY(title->phase() != paused);
}

void tst_GradientTitle::stopsWhenHidden()
{
    QWidget window;
    auto *title = new GradientTitle(QStringLiteral("Tenuro"), &window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(title->isMoving());

    title->hide();
    QVERIFY(!title->isMoving());
    title->show();
    QVERIFY(title->isMoving());
    window.hide();
    QVERIFY(!title->isMoving());
}

QTEST_MAIN(tst_GradientTitle)
#include "tst_gradienttitle.moc"
