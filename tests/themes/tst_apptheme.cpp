#include "themes/appfonts.h"
#include "themes/apppainting.h"
#include "themes/apptheme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Tenuro::Themes;

class tst_AppTheme : public QObject
{
    Q_OBJECT

private slots:
    void themesInSelectorOrder();
    void paperIsLightWithAColouredHeader();
    void gradientReachesTheCorners_data();
    void gradientReachesTheCorners();
    void canvasGridIsFixedAt8px_data();
    void canvasGridIsFixedAt8px();
    void mixColors_data();
    void mixColors();
    void bundledFontsDrawCyrillic_data();
    void bundledFontsDrawCyrillic();
};

void tst_AppTheme::themesInSelectorOrder()
{
    QStringList keys;
    for (const AppTheme &theme : APP_THEMES()) {
        keys << theme.key;
        // Every plain token is set in every theme.
        for (const QColor &c :
             {theme.appBg0, theme.topBorder, theme.text, theme.textMuted, theme.card,
              theme.cardBorder, theme.accent, theme.accent2, theme.gold, theme.danger,
              theme.canvasGrid, theme.btnGhost, theme.inputBg})
            QVERIFY2(c.isValid(), qPrintable(theme.key));
        QVERIFY(theme.appBg1.stops.size() >= 2 && theme.topBar.stops.size() >= 2
                && theme.canvasBg.stops.size() >= 2 && !theme.appMesh.isEmpty());
    }
    QCOMPARE(keys, QStringList({QStringLiteral("aurora"), QStringLiteral("midnight"),
                                QStringLiteral("paper"), QStringLiteral("ocean"),
                                QStringLiteral("sunset"), QStringLiteral("forest")}));
    QCOMPARE(appTheme(QString()).key, QStringLiteral("aurora"));
    QCOMPARE(appTheme(QStringLiteral("neon")).key, QStringLiteral("aurora"));
    QCOMPARE(appTheme(QStringLiteral("forest")).caption, QStringLiteral("Forest"));
}

void tst_AppTheme::paperIsLightWithAColouredHeader()
{
    const AppTheme &paper = appTheme(QStringLiteral("paper"));
    QVERIFY(paper.light);
    QCOMPARE(paper.appBg0, QColor(0xf4, 0xf6, 0xfa));
    QCOMPARE(paper.text, QColor(0x0f, 0x17, 0x2a));

    // Painted header: #1e3a5f at the start of the 135° line, #0d9488 at its end.
    QImage band(400, 100, QImage::Format_ARGB32);
    band.fill(Qt::transparent);
    QPainter p(&band);
    paintTopBar(p, band.rect(), paper);
    p.end();
    const QColor start = band.pixelColor(0, 0);
    const QColor end = band.pixelColor(399, 97);
    QVERIFY2(qAbs(start.red() - 0x1e) <= 3 && qAbs(start.blue() - 0x5f) <= 3,
             qPrintable(start.name()));
    QVERIFY2(qAbs(end.green() - 0x94) <= 4 && qAbs(end.blue() - 0x88) <= 4, qPrintable(end.name()));
    // Its bottom line is top-border over the gradient, not the window's light background.
    QVERIFY(band.pixelColor(200, 99).lightness() < 200);
}

void tst_AppTheme::gradientReachesTheCorners_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("180° downwards") << 180.0 << QRectF(0, 0, 200, 100);
    QTest::newRow("90° to the right") << 90.0 << QRectF(10, 10, 200, 100);
    QTest::newRow("135° wide") << 135.0 << QRectF(0, 0, 400, 100);
    QTest::newRow("165° window") << 165.0 << QRectF(0, 0, 1440, 900);
    QTest::newRow("120° header") << 120.0 << QRectF(0, 0, 1440, 140);
    QTest::newRow("0° upwards") << 0.0 << QRectF(0, 0, 50, 80);
}

void tst_AppTheme::gradientReachesTheCorners()
{
    QFETCH(qreal, angle);
    QFETCH(QRectF, rect);
    const QLinearGradient g = linearGradient({angle, {{0, Qt::black}, {1, Qt::white}}}, rect);
    const QPointF axis = g.finalStop() - g.start();
    const qreal length2 = QPointF::dotProduct(axis, axis);
    qreal lo = 1e9, hi = -1e9;
    for (const QPointF &corner :
         {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        const qreal t = QPointF::dotProduct(corner - g.start(), axis) / length2;
        lo = qMin(lo, t);
        hi = qMax(hi, t);
    }
    // The first stop sits on the nearest corner, the last on the farthest, like a stylesheet's.
    QVERIFY2(qAbs(lo) < 1e-9 && qAbs(hi - 1) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(lo).arg(hi)));
    // And the line points the way the angle says (0° up, 90° right).
    const qreal rad = qDegreesToRadians(angle);
    QVERIFY(QPointF::dotProduct(axis, QPointF(std::sin(rad), -std::cos(rad))) > 0);
}

void tst_AppTheme::canvasGridIsFixedAt8px_data()
{
    QTest::addColumn<QString>("theme");
    for (const AppTheme &t : APP_THEMES())
        QTest::newRow(qPrintable(t.key)) << t.key;
}

void tst_AppTheme::canvasGridIsFixedAt8px()
{
    QFETCH(QString, theme);
    const QRect area(13, 7, 300, 200); // not on a multiple of 8: the grid follows the area
    QImage image(340, 230, QImage::Format_ARGB32);
    image.fill(QColor(0x10, 0x20, 0x30));
    QPainter p(&image);
    paintCanvasBackground(p, area, appTheme(theme));
    p.end();

    const int y = area.top() + 100 + 4; // between two horizontal lines
    for (int x = area.left() + 24; x < area.right() - 24; ++x) {
        const bool onLine = (x - area.left()) % CANVAS_GRID_STEP == 0;
        const QColor here = image.pixelColor(x, y);
        const QColor next = image.pixelColor(x + 1, y);
        if (onLine)
            QVERIFY2(here != next, qPrintable(QStringLiteral("no line at x=%1").arg(x)));
        else if ((x + 1 - area.left()) % CANVAS_GRID_STEP != 0)
            QVERIFY2(qAbs(here.red() - next.red()) <= 1 && qAbs(here.blue() - next.blue()) <= 1,
                     qPrintable(QStringLiteral("stray line at x=%1").arg(x)));
    }
    // Nothing is painted outside the area.
    QCOMPARE(image.pixelColor(5, 5), QColor(0x10, 0x20, 0x30));
}

void tst_AppTheme::mixColors_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<qreal>("share");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("half transparent keeps the colour")
        << QColor(0xdc, 0x26, 0x26) << QColor(Qt::transparent) << 0.5
        << QColor(0xdc, 0x26, 0x26, 128);
    QTest::newRow("12 % with transparent") << QColor(0xfb, 0x71, 0x85) << QColor(Qt::transparent)
                                           << 0.12 << QColor(0xfb, 0x71, 0x85, 31);
    QTest::newRow("opaque halves")
        << QColor(0, 0, 0) << QColor(200, 100, 50) << 0.5 << QColor(100, 50, 25);
    QTest::newRow("all of the first")
        << QColor(1, 2, 3) << QColor(200, 100, 50) << 1.0 << QColor(1, 2, 3);
}

void tst_AppTheme::mixColors()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(qreal, share);
    QFETCH(QColor, expected);
    const QColor mixed = Tenuro::Themes::mixColors(a, b, share);
    QVERIFY2(qAbs(mixed.red() - expected.red()) <= 1 && qAbs(mixed.green() - expected.green()) <= 1
                 && qAbs(mixed.blue() - expected.blue()) <= 1
                 && qAbs(mixed.alpha() - expected.alpha()) <= 1,
             qPrintable(mixed.name(QColor::HexArgb)));
}

void tst_AppTheme::bundledFontsDrawCyrillic_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QVERIFY(loadAppFonts());
    QTest::newRow("interface") << interfaceFont(14) << QStringLiteral("Noto Sans");
    QTest::newRow("interface bold")
        << interfaceFont(14, QFont::Bold) << QStringLiteral("Noto Sans");
    QTest::newRow("display") << displayFont(30) << QStringLiteral("Noto Sans Display");
}

void tst_AppTheme::bundledFontsDrawCyrillic()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QCOMPARE(QFontInfo(font).family(), family);
    QVERIFY(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic));
    const QFontMetricsF metrics(font);
    for (const QChar c : QStringLiteral("Ёжик Расчёт владения ЩЪЫЭЮЯ"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

QTEST_MAIN(tst_AppTheme)
#include "tst_apptheme.moc"
