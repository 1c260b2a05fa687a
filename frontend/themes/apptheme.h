#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <array>

namespace Tenuro::Themes {

struct GradientStop
{
    qreal at; // 0..1 along the gradient line
    QColor color;
};

// A linear gradient by angle: 0° points up, 90° right, 180° down (the gradient line runs through
// the area's centre and is long enough to reach its corners).
struct AngleGradient
{
    qreal angle = 180;
    QList<GradientStop> stops;
};

// An elliptical glow: radii and centre as fractions of the area, fading to transparent at `fade`
// of the radius.
struct Glow
{
    qreal rx, ry, cx, cy;
    QColor color;
    qreal fade;
};

// One interface theme: the palette of the whole window.
struct AppTheme
{
    QString key;
    QString caption;

    QColor appBg0;
    AngleGradient appBg1;
    QList<Glow> appMesh; // the first glow lies on top
    AngleGradient topBar;
    QColor topBorder;
    QColor text;
    QColor textMuted;
    QColor card;
    QColor cardBorder;
    QColor accent;
    QColor accent2;
    QColor gold;
    QColor danger;
    AngleGradient canvasBg;
    QColor canvasGrid;
    QColor btnGhost;
    QColor inputBg;

    QColor scrollTrack;
    QColor scrollThumb;
    QColor scrollThumbHover;

    // Confirming button of a dangerous action.
    AngleGradient dangerButton;
    QColor dangerButtonShadow;

    // Elements whose colours are fixed except in the light theme.
    QColor filterChipActive;
    QColor filterChipActiveText; // invalid: the ordinary text colour
    QColor matrixHeader;         // invalid: the card colour
    QColor matrixActive;
    QColor matrixActiveText; // invalid: the ordinary text colour
    AngleGradient summaryBox;
    QColor summaryRow; // invalid: none
    QColor emptyNote;  // invalid: a faint tint
    QColor resultItem; // invalid: the input colour
    AngleGradient companyChip;
    QColor companyChipText;
    AngleGradient personChip;
    QColor personChipText;
    QColor guides;

    bool light = false;
};

constexpr int CANVAS_GRID_STEP = 8;
constexpr int RADIUS_LG = 22;
constexpr int RADIUS_MD = 14;

// The six themes in the order of the theme selector; `aurora` first.
const std::array<AppTheme, 6> &APP_THEMES();

// The theme with that key; `aurora` for an empty or unknown key.
const AppTheme &appTheme(const QString &key);

// `color` mixed with `other`: `share` of `color`, the rest of `other` (premultiplied like CSS).
QColor mixColors(const QColor &color, const QColor &other, qreal share);

// Fixed colours shared by every theme.
namespace Fixed {
inline QColor rgba(int r, int g, int b, qreal a)
{
    QColor c(r, g, b);
    c.setAlphaF(float(a));
    return c;
}
inline const QColor closeHover{0xe8, 0x11, 0x23};
inline const QColor closePressed{0xc5, 0x0f, 0x1f};
inline const QColor titleGlow = rgba(125, 211, 252, 0.35);
} // namespace Fixed

} // namespace Tenuro::Themes
