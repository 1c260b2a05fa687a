#include "themes/appstylesheet.h"
#include "themes/apptheme.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Tenuro::Themes;

namespace {

// Straight alpha compositing of `top` over an opaque `bottom`.
QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

double luminance(const QColor &c)
{
    const auto channel
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// WCAG contrast ratio of a text colour on an opaque background.
double contrast(const QColor &text, const QColor &background)
{
    const QColor fg = over(text, background);
    const double a = luminance(fg) + 0.05;
    const double b = luminance(background) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

QColor hex(const char *name)
{
    return QColor(QString::fromLatin1(name));
}

} // namespace

class tst_Contrast : public QObject
{
    Q_OBJECT

private slots:
    void panelTexts_data();
    void panelTexts();
    void focusRing_data();
    void focusRing();
};

void tst_Contrast::panelTexts_data()
{
    QTest::addColumn<int>("theme");
    for (int i = 0; i < int(APP_THEMES().size()); ++i)
        QTest::newRow(qPrintable(APP_THEMES()[size_t(i)].key)) << i;
}

// The texts of the side panels on their surfaces, each at least 3:1 (the windows's backdrop
// taken at the lighter end of its gradient for dark themes and the darker end for light ones).
void tst_Contrast::panelTexts()
{
    QFETCH(int, theme);
    const AppTheme &t = APP_THEMES()[size_t(theme)];
    const QList<GradientStop> &stops = t.appBg1.stops;
    QColor backdrop = over(stops.first().color, t.appBg0);
    for (const GradientStop &s : stops) {
        const QColor c = over(s.color, t.appBg0);
        if (t.light ? luminance(c) < luminance(backdrop) : luminance(c) > luminance(backdrop))
            backdrop = c;
    }
    const QColor panel = over(t.card, backdrop);
    const QColor item = over(t.resultItem.isValid() ? t.resultItem : t.inputBg, panel);
    const QColor summary = over(t.summaryBox.stops.first().color, panel);

    struct Pair
    {
        const char *what;
        QColor text, background;
    };
    QList<Pair> pairs{
        {"text on panel", t.text, panel},
        {"muted on panel", t.textMuted, panel},
        {"muted on card item", t.textMuted, item},
        {"tree share (accent) on panel", t.accent, panel},
        {"summary text", t.text, summary},
        {"company chip", t.companyChipText, over(t.companyChip.stops.first().color, item)},
        {"person chip", t.personChipText, over(t.personChip.stops.first().color, item)},
        {"path toggle", hex("#1c1917"), t.gold},
    };
    const auto badge
        = [&](const char *what, QColor tint, const char *lightText, const char *darkText) {
              pairs.append({what, hex(t.light ? lightText : darkText), over(tint, summary)});
          };
    badge("badge wait/done", Fixed::rgba(15, 111, 255, 0.12), "#0c56cb", "#93c5fd");
    badge("badge high", Fixed::rgba(11, 156, 150, 0.12), "#0c736e", "#5eead4");
    badge("badge none", Fixed::rgba(196, 61, 80, 0.12), "#b23445", "#fda4af");
    if (t.light)
        pairs.append(
            {"clear button", t.danger, over(mixColors(t.danger, Qt::transparent, 0.08), panel)});
    else
        pairs.append({"clear button", hex("#fecaca"), over(Fixed::rgba(127, 29, 29, 0.25), panel)});

    double lowest = 100;
    QString lowestWhat;
    for (const Pair &p : pairs) {
        const double ratio = contrast(p.text, p.background);
        QVERIFY2(
            ratio >= 3.0,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(p.what)).arg(ratio, 0, 'f', 2)));
        if (ratio < lowest) {
            lowest = ratio;
            lowestWhat = QLatin1String(p.what);
        }
    }
    qInfo("%s: lowest %.2f (%s)", qPrintable(t.key), lowest, qPrintable(lowestWhat));
}

void tst_Contrast::focusRing_data()
{
    panelTexts_data();
}

// The focus ring stands out at least 3:1 from what it borders: the dialog card (over the dimmed
// window), the fields inside it, the side panels, and on the header each colour of its band.
void tst_Contrast::focusRing()
{
    QFETCH(int, theme);
    const AppTheme &t = APP_THEMES()[size_t(theme)];
    QList<QColor> window;
    for (const GradientStop &s : t.appBg1.stops)
        window << over(s.color, t.appBg0);
    const QColor ring = focusRingColor(t);
    QCOMPARE(ring.alpha(), 255);
    for (const QColor &behind : window) {
        const QColor dimmed = over(Fixed::rgba(0, 0, 0, 0.55), behind);
        const QColor card = over(dialogCardColor(t), dimmed);
        const QColor field = over(t.inputBg, card);
        const QColor panel = over(t.card, behind);
        for (const auto &[what, surface] :
             {std::pair{"dialog card", card}, {"field", field}, {"panel", panel}}) {
            const double ratio = contrast(ring, surface);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 (%2): %3")
                                                  .arg(QLatin1String(what), surface.name())
                                                  .arg(ratio, 0, 'f', 2)));
        }
        for (const GradientStop &s : t.topBar.stops) {
            const QColor band = over(s.color, behind);
            const double ratio = contrast(headerFocusRingColor(t), band);
            QVERIFY2(
                ratio >= 3.0,
                qPrintable(
                    QStringLiteral("header band %1: %2").arg(band.name()).arg(ratio, 0, 'f', 2)));
        }
    }
}

QTEST_GUILESS_MAIN(tst_Contrast)
#include "tst_contrast.moc"
