#pragma once

#include "apptheme.h"

#include <QLinearGradient>
#include <QRectF>

class QPainter;

namespace Tenuro::Themes {

// The gradient of an angle token laid over `rect` the way a stylesheet lays it: the line runs
// through the centre and the corners sit on its end perpendiculars.
QLinearGradient linearGradient(const AngleGradient &token, const QRectF &rect);

// The same token as a stylesheet qlineargradient() over the unit box (exact for 90° multiples
// and for square boxes; close enough for buttons).
QString qssGradient(const AngleGradient &token);
QString qssColor(const QColor &color);

void paintGlow(QPainter &painter, const QRectF &area, const Glow &glow, qreal opacity = 1.0);

// The window background: app-bg0, over it app-bg1, over that the glows.
void paintAppBackground(QPainter &painter, const QRectF &rect, const AppTheme &theme);

// The header band: top-bar gradient and its bottom line in top-border.
void paintTopBar(QPainter &painter, const QRectF &rect, const AppTheme &theme);

// The drawing area's background: canvas-bg over 1 px grid lines every CANVAS_GRID_STEP px,
// counted from the area's top-left corner, and the soft white glow; clipped to radius-lg.
// The grid is fixed to the area: it does not move with pan or zoom.
void paintCanvasBackground(QPainter &painter, const QRectF &rect, const AppTheme &theme);

} // namespace Tenuro::Themes
