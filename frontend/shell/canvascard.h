#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>

class QPushButton;

namespace Tenuro::Themes {
struct AppTheme;
class AppBackgroundCache;
} // namespace Tenuro::Themes

namespace Tenuro::Shell {

class CanvasToolbar;
class StatsStrip;

// The card of the canvas column: the drawing area fills it; over it float the toolbar (centred,
// 14 px below the top edge, within 96 % of the width), the stats strip (16 px from the left and
// bottom edges) and the zoom buttons (16 px from the top and right edges). Paints the drawing
// area's background and fixed grid for the current interface theme.
class CanvasCard final : public QFrame
{
    Q_OBJECT

public:
    explicit CanvasCard(QWidget *parent = nullptr);
    ~CanvasCard() override;

    // Puts the drawing area under the floating items; the card keeps ownership. Its own
    // background is cleared so the card's themed background and grid show through.
    void setDrawingArea(QWidget *area);
    QWidget *drawingArea() const { return m_area; }

    CanvasToolbar *toolbar() const { return m_toolbar; }
    StatsStrip *statsStrip() const { return m_stats; }
    QPushButton *zoomInButton() const { return m_zoomIn; }
    QPushButton *zoomOutButton() const { return m_zoomOut; }

    void setAppTheme(const Themes::AppTheme &theme);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeFloatingItems();

    const Themes::AppTheme *m_theme = nullptr;
    std::unique_ptr<Themes::AppBackgroundCache> m_background;
    QPointer<QWidget> m_area;
    CanvasToolbar *m_toolbar;
    StatsStrip *m_stats;
    QWidget *m_zoom;
    QPushButton *m_zoomIn;
    QPushButton *m_zoomOut;
};

} // namespace Tenuro::Shell
