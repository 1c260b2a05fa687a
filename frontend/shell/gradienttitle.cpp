#include "gradienttitle.h"

#include "themes/appfonts.h"
#include "themes/apptheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Tenuro::Shell {

namespace {

constexpr int GLOW_RADIUS = 8;
constexpr qreal GRADIENT_WIDTHS = 2.4;
constexpr qreal TRAVEL_WIDTHS = 2.8;
constexpr int CYCLE_MS = 7000;

} // namespace

GradientTitle::GradientTitle(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(Themes::displayFont(30, QFont::Bold));
    setAccessibleName(text);
    setContentsMargins(GLOW_RADIUS / 2, 0, GLOW_RADIUS, 0);
    m_frames.setInterval(FRAME_MS);
    m_frames.setTimerType(Qt::CoarseTimer);
    connect(&m_frames, &QTimer::timeout, this, &GradientTitle::nextFrame);
}

void GradientTitle::updateMotion()
{
    const bool seen = isVisible() && isActiveWindow() && !window()->isMinimized();
    if (seen == m_frames.isActive())
        return;
    if (seen) {
        // Resumes where it paused, so the light does not jump after a switch of windows.
        m_resumedAt = m_phase;
        m_clock.start();
        m_frames.start();
    } else {
        m_frames.stop();
    }
}

void GradientTitle::nextFrame()
{
    const qreal travelled = m_resumedAt + TRAVEL_WIDTHS * qreal(m_clock.elapsed()) / CYCLE_MS;
    setPhase(std::fmod(travelled, TRAVEL_WIDTHS));
}

void GradientTitle::setPhase(qreal phase)
{
    m_phase = phase;
    update();
}

QRectF GradientTitle::textBox() const
{
    const QFontMetricsF fm(font());
    const QRectF inner = contentsRect();
    const qreal w = fm.horizontalAdvance(text());
    return {inner.left(), inner.top() + (inner.height() - fm.height()) / 2, w, fm.height()};
}

void GradientTitle::buildGlow()
{
    // The letters' shape blurred once per size and font; painting then only blends an image.
    const QRectF box = textBox();
    // Outlines of the letters are costly to make and are filled on every frame of the motion.
    m_letters = QPainterPath();
    m_letters.addText(box.left(), box.top() + QFontMetricsF(font()).ascent(), font(), text());
    if (box.isEmpty()) {
        m_glow = QImage();
        return;
    }
    const int pad = GLOW_RADIUS * 2;
    QImage shape(QSize(int(box.width()) + 2 * pad, int(box.height()) + 2 * pad) / 2,
                 QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(0.5, 0.5);
        QPainterPath path;
        path.addText(pad, pad + QFontMetricsF(font()).ascent(), font(), text());
        p.setPen(QPen(Themes::Fixed::titleGlow, GLOW_RADIUS));
        p.setBrush(Themes::Fixed::titleGlow);
        p.drawPath(path);
    }
    const QSize tiny = (shape.size() / 4).expandedTo(QSize(1, 1));
    // Widened to the screen's own pixels, so that a dense screen gets a smooth glow rather than
    // an enlarged one.
    const qreal dpr = devicePixelRatioF();
    m_glow = shape.scaled(tiny, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .scaled((QSizeF(shape.size() * 2) * dpr).toSize(), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    m_glow.setDevicePixelRatio(dpr);
}

void GradientTitle::paintEvent(QPaintEvent *)
{
    if (m_glow.isNull() || m_glow.devicePixelRatio() != devicePixelRatioF())
        buildGlow();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = textBox();
    if (!m_glow.isNull())
        p.drawImage(QPointF(box.left() - GLOW_RADIUS * 2, box.top() - GLOW_RADIUS * 2), m_glow);

    const qreal span = GRADIENT_WIDTHS * box.width();
    const qreal shift = -m_phase * box.width();
    QLinearGradient fill(QPointF(box.left() + shift, 0), QPointF(box.left() + shift + span, 0));
    fill.setSpread(QGradient::RepeatSpread);
    fill.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    fill.setColorAt(0.25, QColor(0xa5, 0xf3, 0xfc));
    fill.setColorAt(0.5, QColor(0xc4, 0xb5, 0xfd));
    fill.setColorAt(0.75, QColor(0xfd, 0xe6, 0x8a));
    fill.setColorAt(1.0, QColor(0xff, 0xff, 0xff));

    p.fillPath(m_letters, fill);
}

void GradientTitle::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    updateMotion();
}

void GradientTitle::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    updateMotion();
}

bool GradientTitle::event(QEvent *event)
{
    // The window passes its activation on to its shown children.
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        updateMotion();
    return handled;
}

void GradientTitle::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_glow = QImage();
}

void GradientTitle::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_glow = QImage();
}

} // namespace Tenuro::Shell
