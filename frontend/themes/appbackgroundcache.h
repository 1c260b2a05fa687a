#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace Tenuro::Themes {

// Keeps the painted background of one widget for the last two themes, so repaints (scrolling,
// the drawing area redrawing over the card) and switching back and forth between two themes
// only copy a picture. Dropped when the size changes.
class AppBackgroundCache
{
public:
    using Paint = std::function<void(QPainter &painter, const QRectF &rect)>;

    // An opaque background covers every pixel: its picture has no alpha channel, so drawing it
    // is a plain copy rather than a blend.
    explicit AppBackgroundCache(bool opaque = false)
        : m_opaque(opaque)
    {}

    // Draws the cached picture for `themeKey` at `size`, painting it first if needed.
    void draw(QPainter &painter, const QWidget *widget, const QString &themeKey,
              const Paint &paint);

private:
    struct Entry
    {
        QString key;
        QPixmap picture;
    };
    Entry m_entries[2];
    bool m_opaque;
};

} // namespace Tenuro::Themes
