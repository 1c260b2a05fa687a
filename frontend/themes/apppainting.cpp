#include "apppainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace Tenuro::Themes {

namespace {

QPointF direction(qreal angleDegrees)
{
    const qreal rad = qDegreesToRadians(angleDegrees);
    return {std::sin(rad), -std::cos(rad)};
}

} // namespace

QLinearGradient linearGradient(const AngleGradient &token, const QRectF &rect)
{
    const QPointF dir = direction(token.angle);
    const qreal half = (std::abs(rect.width() * dir.x()) + std::abs(rect.height() * dir.y())) / 2;
    const QPointF c = rect.center();
    QLinearGradient gradient(c - dir * half, c + dir * half);
    for (const GradientStop &stop : token.stops)
        gradient.setColorAt(stop.at, stop.color);
    return gradient;
}

QString qssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString qssGradient(const AngleGradient &token)
{
    const QPointF dir = direction(token.angle);
    // Project the unit box's corners on the direction to find where the line starts and ends.
    const qreal half = (std::abs(dir.x()) + std::abs(dir.y())) / 2;
    const QPointF a = QPointF(0.5, 0.5) - dir * half;
    const QPointF b = QPointF(0.5, 0.5) + dir * half;
    QString text = QStringLiteral("qlineargradient(x1:%1, y1:%2, x2:%3, y2:%4")
                       .arg(a.x(), 0, 'f', 3)
                       .arg(a.y(), 0, 'f', 3)
                       .arg(b.x(), 0, 'f', 3)
                       .arg(b.y(), 0, 'f', 3);
    for (const GradientStop &stop : token.stops)
        text += QStringLiteral(", stop:%1 %2").arg(stop.at, 0, 'f', 3).arg(qssColor(stop.color));
    return text + QLatin1Char(')');
}

void paintGlow(QPainter &painter, const QRectF &area, const Glow &glow, qreal opacity)
{
    const qreal rx = glow.rx * area.width();
    const qreal ry = glow.ry * area.height();
    if (rx <= 0 || ry <= 0)
        return;
    const QPointF centre(area.left() + glow.cx * area.width(),
                         area.top() + glow.cy * area.height());
    QRadialGradient gradient(QPointF(0, 0), rx);
    QColor clear = glow.color;
    clear.setAlpha(0);
    gradient.setColorAt(0, glow.color);
    gradient.setColorAt(glow.fade, clear);
    gradient.setColorAt(1, clear);

    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(centre);
    painter.scale(1, ry / rx);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const qreal reach = rx * glow.fade;
    painter.drawEllipse(QPointF(0, 0), reach, reach);
    painter.restore();
}

void paintAppBackground(QPainter &painter, const QRectF &rect, const AppTheme &theme)
{
    painter.fillRect(rect, theme.appBg0);
    painter.fillRect(rect, linearGradient(theme.appBg1, rect));
    for (auto it = theme.appMesh.crbegin(); it != theme.appMesh.crend(); ++it)
        paintGlow(painter, rect, *it);
}

void paintTopBar(QPainter &painter, const QRectF &rect, const AppTheme &theme)
{
    painter.fillRect(rect, linearGradient(theme.topBar, rect));
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), theme.topBorder);
}

void paintCanvasBackground(QPainter &painter, const QRectF &rect, const AppTheme &theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(rect, RADIUS_LG, RADIUS_LG);
    painter.setClipPath(outline, Qt::IntersectClip);

    painter.fillRect(rect, linearGradient(theme.canvasBg, rect));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(theme.canvasGrid, 1));
    QVector<QLineF> lines;
    lines.reserve(int(rect.width() + rect.height()) / CANVAS_GRID_STEP + 2);
    for (qreal x = rect.left() + 0.5; x < rect.right(); x += CANVAS_GRID_STEP)
        lines.append(QLineF(x, rect.top(), x, rect.bottom()));
    for (qreal y = rect.top() + 0.5; y < rect.bottom(); y += CANVAS_GRID_STEP)
        lines.append(QLineF(rect.left(), y, rect.right(), y));
    painter.drawLines(lines);

    static const Glow soft{0.8, 0.5, 0.2, 0.0, Fixed::rgba(255, 255, 255, 0.06), 0.55};
    paintGlow(painter, rect, soft, 0.9);
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.cardBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), RADIUS_LG, RADIUS_LG);
    painter.restore();
}

} // namespace Tenuro::Themes
