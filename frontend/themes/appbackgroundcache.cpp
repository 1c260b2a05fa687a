#include "appbackgroundcache.h"

#include <QPainter>
#include <QWidget>

namespace Tenuro::Themes {

void AppBackgroundCache::draw(QPainter &painter, const QWidget *widget, const QString &themeKey,
                              const Paint &paint)
{
    const qreal dpr = widget->devicePixelRatioF();
    const QSize pixels = (QSizeF(widget->size()) * dpr).toSize();
    if (pixels.isEmpty())
        return;
    Entry *hit = nullptr;
    for (Entry &e : m_entries) {
        if (e.key == themeKey && e.picture.size() == pixels)
            hit = &e;
    }
    if (!hit) {
        // Replace the older entry; the newer one is the theme shown before this one.
        m_entries[1] = std::move(m_entries[0]);
        hit = &m_entries[0];
        hit->key = themeKey;
        hit->picture = QPixmap(pixels);
        hit->picture.setDevicePixelRatio(dpr);
        hit->picture.fill(m_opaque ? Qt::black : Qt::transparent);
        QPainter p(&hit->picture);
        paint(p, QRectF(QPointF(0, 0), QSizeF(widget->size())));
    } else if (hit != &m_entries[0]) {
        std::swap(m_entries[0], m_entries[1]);
        hit = &m_entries[0];
    }
    painter.drawPixmap(0, 0, hit->picture);
}

} // namespace Tenuro::Themes
