#include "devicepicture.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tenuro::Canvas {

namespace {
// Rows per copied band: Qt copies a band of up to 95 rows on the painting thread.
constexpr int BAND_ROWS = 64;
} // namespace

void DevicePicture::paint(QPainter &painter, const QRectF &bounds, QPointF offset,
                          const std::function<void(QPainter &)> &draw)
{
    const QTransform t = painter.worldTransform();
    const QPaintEngine *engine = painter.paintEngine();
    if (bounds.isEmpty() || t.type() > QTransform::TxScale || !engine
        || engine->type() != QPaintEngine::Raster || t.m11() <= 0 || t.m22() != t.m11()) {
        painter.translate(offset);
        draw(painter);
        painter.setWorldTransform(t);
        return;
    }
    const double dpr = painter.device()->devicePixelRatioF();
    const double scale = t.m11() * dpr;
    if (m_image.isNull() || m_scale != scale || m_dpr != dpr || m_bounds != bounds) {
        QImage image(int(std::ceil(bounds.width() * scale)) + 2,
                     int(std::ceil(bounds.height() * scale)) + 2,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHints(painter.renderHints());
        p.scale(scale, scale);
        p.translate(-bounds.topLeft());
        draw(p);
        p.end();
        image.setDevicePixelRatio(dpr);
        m_image = std::move(image);
        m_scale = scale;
        m_dpr = dpr;
        m_bounds = bounds;
    }
    const QPointF at = t.map(bounds.topLeft() + offset) * dpr;
    const double x = std::round(at.x());
    const double y = std::round(at.y());
    painter.setWorldTransform(QTransform());
    for (int row = 0; row < m_image.height(); row += BAND_ROWS) {
        const int rows = std::min(BAND_ROWS, m_image.height() - row);
        painter.drawImage(QRectF(x / dpr, (y + row) / dpr, m_image.width() / dpr, rows / dpr),
                          m_image, QRectF(0, row, m_image.width(), rows));
    }
    painter.setWorldTransform(t);
}

} // namespace Tenuro::Canvas
