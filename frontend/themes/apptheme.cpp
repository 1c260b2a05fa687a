#include "apptheme.h"

namespace Tenuro::Themes {

namespace {

QColor hex(const char *text)
{
    return QColor(QString::fromLatin1(text));
}

QColor rgba(int r, int g, int b, qreal a)
{
    return Fixed::rgba(r, g, b, a);
}

AngleGradient grad(qreal angle, QList<GradientStop> stops)
{
    return AngleGradient{angle, std::move(stops)};
}

// What every theme shares, before its own colours and the light theme's overrides.
AppTheme base()
{
    AppTheme t;
    t.scrollTrack = rgba(15, 23, 42, 0.24);
    t.scrollThumb = rgba(125, 211, 252, 0.5);
    t.scrollThumbHover = rgba(125, 211, 252, 0.72);
    t.dangerButton = grad(135, {{0, hex("#ef4444")}, {1, hex("#b91c1c")}});
    t.dangerButtonShadow = rgba(185, 28, 28, 0.35);
    t.filterChipActive = rgba(56, 189, 248, 0.18);
    t.matrixActive = rgba(56, 189, 248, 0.22);
    t.summaryBox = grad(135, {{0, rgba(56, 189, 248, 0.12)}, {1, rgba(167, 139, 250, 0.08)}});
    t.companyChip = grad(135, {{0, rgba(56, 189, 248, 0.35)}, {1, rgba(37, 99, 235, 0.25)}});
    // The chips' texts are lighter than the chips' own hues: sky and amber at full strength read
    // below 3:1 on the translucent chips over the dark panels.
    t.companyChipText = hex("#bae6fd");
    t.personChip = grad(135, {{0, rgba(251, 191, 36, 0.4)}, {1, rgba(245, 158, 11, 0.35)}});
    t.personChipText = hex("#fde68a");
    t.guides = rgba(56, 189, 248, 0.75);
    return t;
}

AppTheme aurora()
{
    AppTheme t = base();
    t.key = QStringLiteral("aurora");
    t.caption = QStringLiteral("Aurora");
    t.appBg0 = hex("#070a12");
    t.appBg1 = grad(165, {{0, hex("#0a1628")}, {0.38, hex("#0d2138")}, {1, hex("#102a40")}});
    t.appMesh = {{0.8, 0.5, 0.1, -0.1, rgba(56, 189, 248, 0.35), 0.55},
                 {0.6, 0.4, 0.9, 0.0, rgba(167, 139, 250, 0.28), 0.5},
                 {0.5, 0.35, 0.5, 1.0, rgba(45, 212, 191, 0.15), 0.45}};
    t.topBar = grad(120, {{0, rgba(15, 23, 42, 0.95)},
                          {0.45, rgba(30, 41, 59, 0.88)},
                          {1, rgba(14, 116, 144, 0.35)}});
    t.canvasBg = grad(180, {{0, rgba(15, 23, 42, 0.5)}, {1, rgba(15, 23, 42, 0.35)}});
    t.topBorder = rgba(148, 163, 184, 0.12);
    t.text = hex("#e8eef7");
    t.textMuted = hex("#94a3b8");
    t.card = rgba(15, 23, 42, 0.55);
    t.cardBorder = rgba(148, 163, 184, 0.14);
    t.accent = hex("#38bdf8");
    t.accent2 = hex("#a78bfa");
    t.gold = hex("#fbbf24");
    t.danger = hex("#fb7185");
    t.canvasGrid = rgba(56, 189, 248, 0.06);
    t.btnGhost = rgba(255, 255, 255, 0.08);
    t.inputBg = rgba(15, 23, 42, 0.65);
    return t;
}

AppTheme midnight()
{
    AppTheme t = base();
    t.key = QStringLiteral("midnight");
    t.caption = QStringLiteral("Midnight");
    t.appBg0 = hex("#020617");
    t.appBg1 = grad(180, {{0, hex("#020617")}, {1, hex("#0f172a")}});
    t.appMesh = {{0.7, 0.45, 0.5, 0.0, rgba(99, 102, 241, 0.2), 0.55}};
    t.topBar = grad(135, {{0, hex("#020617")}, {1, hex("#1e1b4b")}});
    t.canvasBg = grad(180, {{0, rgba(15, 23, 42, 0.85)}, {1, rgba(30, 27, 75, 0.4)}});
    t.topBorder = rgba(129, 140, 248, 0.15);
    t.text = hex("#f1f5f9");
    t.textMuted = hex("#94a3b8");
    t.card = rgba(15, 23, 42, 0.75);
    t.cardBorder = rgba(129, 140, 248, 0.12);
    t.accent = hex("#818cf8");
    t.accent2 = hex("#c084fc");
    t.gold = hex("#fcd34d");
    t.danger = hex("#f87171");
    t.canvasGrid = rgba(129, 140, 248, 0.05);
    t.btnGhost = rgba(255, 255, 255, 0.06);
    t.inputBg = rgba(15, 23, 42, 0.9);
    return t;
}

AppTheme paper()
{
    AppTheme t = base();
    t.key = QStringLiteral("paper");
    t.caption = QStringLiteral("Paper");
    t.light = true;
    t.appBg0 = hex("#f4f6fa");
    t.appBg1 = grad(180, {{0, hex("#f8fafc")}, {1, hex("#eef2f7")}});
    t.appMesh = {{0.8, 0.5, 0.0, 0.0, rgba(59, 130, 246, 0.12), 0.45}};
    t.topBar = grad(135, {{0, hex("#1e3a5f")}, {0.55, hex("#2563eb")}, {1, hex("#0d9488")}});
    t.canvasBg = grad(180, {{0, rgba(255, 255, 255, 0.95)}, {1, rgba(248, 250, 252, 0.98)}});
    t.topBorder = rgba(255, 255, 255, 0.2);
    t.text = hex("#0f172a");
    t.textMuted = hex("#64748b");
    t.card = rgba(255, 255, 255, 0.82);
    t.cardBorder = rgba(148, 163, 184, 0.35);
    t.accent = hex("#2563eb");
    t.accent2 = hex("#0d9488");
    t.gold = hex("#d97706");
    t.danger = hex("#dc2626");
    t.canvasGrid = rgba(37, 99, 235, 0.05);
    t.btnGhost = rgba(255, 255, 255, 0.2);
    t.inputBg = hex("#ffffff");
    t.scrollTrack = rgba(148, 163, 184, 0.18);
    t.scrollThumb = rgba(37, 99, 235, 0.45);
    t.scrollThumbHover = rgba(37, 99, 235, 0.65);
    t.filterChipActive = hex("#dbeafe");
    t.filterChipActiveText = hex("#1e40af");
    t.matrixHeader = hex("#e2e8f0");
    t.matrixActive = hex("#dbeafe");
    t.matrixActiveText = hex("#1d4ed8");
    t.summaryBox = grad(135, {{0, rgba(37, 99, 235, 0.08)}, {1, rgba(13, 148, 136, 0.08)}});
    t.summaryRow = rgba(255, 255, 255, 0.7);
    t.emptyNote = hex("#f8fafc");
    t.resultItem = hex("#ffffff");
    t.companyChip = grad(135, {{0, hex("#dbeafe")}, {1, hex("#dbeafe")}});
    t.companyChipText = hex("#1d4ed8");
    t.personChip = grad(135, {{0, hex("#fef3c7")}, {1, hex("#fef3c7")}});
    t.personChipText = hex("#b45309");
    t.dangerButton = grad(135, {{0, hex("#dc2626")}, {1, hex("#991b1b")}});
    t.dangerButtonShadow = rgba(220, 38, 38, 0.25);
    t.guides = rgba(37, 99, 235, 0.65);
    return t;
}

AppTheme ocean()
{
    AppTheme t = base();
    t.key = QStringLiteral("ocean");
    t.caption = QStringLiteral("Ocean");
    t.appBg0 = hex("#042f2e");
    t.appBg1 = grad(165, {{0, hex("#042f2e")}, {0.4, hex("#0f766e")}, {1, hex("#134e4a")}});
    t.appMesh = {{0.7, 0.5, 1.0, 0.0, rgba(45, 212, 191, 0.25), 0.5}};
    t.topBar = grad(120, {{0, hex("#042f2e")}, {0.5, hex("#115e59")}, {1, hex("#155e75")}});
    t.canvasBg = grad(180, {{0, rgba(6, 78, 59, 0.35)}, {1, rgba(15, 118, 110, 0.25)}});
    t.topBorder = rgba(45, 212, 191, 0.2);
    t.text = hex("#ecfdf5");
    t.textMuted = hex("#99f6e4");
    t.card = rgba(6, 78, 59, 0.45);
    t.cardBorder = rgba(45, 212, 191, 0.2);
    t.accent = hex("#2dd4bf");
    t.accent2 = hex("#22d3ee");
    t.gold = hex("#fbbf24");
    t.danger = hex("#fb7185");
    t.canvasGrid = rgba(45, 212, 191, 0.07);
    t.btnGhost = rgba(255, 255, 255, 0.1);
    t.inputBg = rgba(6, 78, 59, 0.45);
    t.dangerButton = grad(135, {{0, hex("#f87171")}, {1, hex("#be123c")}});
    return t;
}

AppTheme sunset()
{
    AppTheme t = base();
    t.key = QStringLiteral("sunset");
    t.caption = QStringLiteral("Sunset");
    t.appBg0 = hex("#1c0a0f");
    t.appBg1 = grad(165, {{0, hex("#1c0a0f")}, {0.45, hex("#431407")}, {1, hex("#7c2d12")}});
    t.appMesh = {{0.8, 0.5, 0.2, 0.1, rgba(251, 146, 60, 0.25), 0.5},
                 {0.5, 0.4, 0.8, 0.0, rgba(244, 63, 94, 0.2), 0.45}};
    t.topBar = grad(120, {{0, hex("#431407")}, {0.5, hex("#9a3412")}, {1, hex("#be185d")}});
    t.canvasBg = grad(180, {{0, rgba(67, 20, 7, 0.4)}, {1, rgba(124, 45, 18, 0.3)}});
    t.topBorder = rgba(251, 146, 60, 0.2);
    t.text = hex("#fff7ed");
    t.textMuted = hex("#fdba74");
    t.card = rgba(67, 20, 7, 0.55);
    t.cardBorder = rgba(251, 146, 60, 0.2);
    t.accent = hex("#fb923c");
    t.accent2 = hex("#fb7185");
    t.gold = hex("#fde047");
    t.danger = hex("#f87171");
    t.canvasGrid = rgba(251, 146, 60, 0.06);
    t.btnGhost = rgba(255, 255, 255, 0.1);
    t.inputBg = rgba(67, 20, 7, 0.55);
    return t;
}

AppTheme forest()
{
    AppTheme t = base();
    t.key = QStringLiteral("forest");
    t.caption = QStringLiteral("Forest");
    t.appBg0 = hex("#052e16");
    t.appBg1 = grad(165, {{0, hex("#052e16")}, {0.55, hex("#14532d")}, {1, hex("#166534")}});
    t.appMesh = {{0.7, 0.45, 0.0, 0.0, rgba(74, 222, 128, 0.2), 0.5}};
    t.topBar = grad(120, {{0, hex("#052e16")}, {0.5, hex("#166534")}, {1, hex("#15803d")}});
    t.canvasBg = grad(180, {{0, rgba(20, 83, 45, 0.35)}, {1, rgba(22, 101, 52, 0.3)}});
    t.topBorder = rgba(74, 222, 128, 0.15);
    t.text = hex("#f0fdf4");
    t.textMuted = hex("#86efac");
    t.card = rgba(20, 83, 45, 0.45);
    t.cardBorder = rgba(74, 222, 128, 0.15);
    t.accent = hex("#4ade80");
    t.accent2 = hex("#34d399");
    t.gold = hex("#fcd34d");
    t.danger = hex("#fb7185");
    t.canvasGrid = rgba(74, 222, 128, 0.06);
    t.btnGhost = rgba(255, 255, 255, 0.08);
    t.inputBg = rgba(20, 83, 45, 0.5);
    t.dangerButton = grad(135, {{0, hex("#f87171")}, {1, hex("#9f1239")}});
    return t;
}

} // namespace

const std::array<AppTheme, 6> &APP_THEMES()
{
    static const std::array<AppTheme, 6> themes{aurora(), midnight(), paper(),
                                                ocean(),  sunset(),   forest()};
    return themes;
}

const AppTheme &appTheme(const QString &key)
{
    for (const AppTheme &theme : APP_THEMES()) {
        if (theme.key == key)
            return theme;
    }
    return APP_THEMES().front();
}

QColor mixColors(const QColor &color, const QColor &other, qreal share)
{
    // Like CSS color-mix() in sRGB: mix premultiplied channels, then un-premultiply.
    const qreal a = color.alphaF() * share + other.alphaF() * (1 - share);
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](qreal c1, qreal c2) {
        return (c1 * color.alphaF() * share + c2 * other.alphaF() * (1 - share)) / a;
    };
    QColor mixed;
    mixed.setRgbF(float(channel(color.redF(), other.redF())),
                  float(channel(color.greenF(), other.greenF())),
                  float(channel(color.blueF(), other.blueF())), float(a));
    return mixed;
}

} // namespace Tenuro::Themes
