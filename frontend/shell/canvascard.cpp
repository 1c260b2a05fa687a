#include "canvascard.h"

#include "canvastoolbar.h"
#include "statsstrip.h"

#include "themes/appbackgroundcache.h"
#include "themes/apppainting.h"
#include "themes/appstylesheet.h"
#include "themes/apptheme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tenuro::Shell {

namespace {

constexpr int TOOLBAR_TOP = 14;
constexpr qreal TOOLBAR_SHARE = 0.96;
constexpr int EDGE = 16;

QPushButton *zoomButton(const QString &caption, const QString &name, const QString &objectName,
                        QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setProperty("look", QStringLiteral("zoom"));
    b->setFixedSize(Themes::ZOOM_BUTTON_SIZE, Themes::ZOOM_BUTTON_SIZE);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

CanvasCard::CanvasCard(QWidget *parent)
    : QFrame(parent)
    , m_background(std::make_unique<Themes::AppBackgroundCache>())
    , m_toolbar(new CanvasToolbar(this))
    , m_stats(new StatsStrip(this))
    , m_zoom(new QWidget(this))
{
    setObjectName(QStringLiteral("canvasCard"));
    auto *zoomColumn = new QVBoxLayout(m_zoom);
    zoomColumn->setContentsMargins(0, 0, 0, 0);
    zoomColumn->setSpacing(8);
    m_zoomIn = zoomButton(QStringLiteral("+"), QStringLiteral("Увеличить"),
                          QStringLiteral("zoomInButton"), m_zoom);
    m_zoomOut = zoomButton(QStringLiteral("−"), QStringLiteral("Уменьшить"),
                           QStringLiteral("zoomOutButton"), m_zoom);
    zoomColumn->addWidget(m_zoomIn);
    zoomColumn->addWidget(m_zoomOut);
    m_zoom->setObjectName(QStringLiteral("zoomButtons"));
    m_zoom->adjustSize();
}

CanvasCard::~CanvasCard() = default;

void CanvasCard::setDrawingArea(QWidget *area)
{
    if (m_area == area)
        return;
    if (m_area)
        m_area->deleteLater();
    m_area = area;
    if (!area)
        return;
    area->setParent(this);
    area->setProperty("drawingArea", true);
    area->setAutoFillBackground(false);
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(area)) {
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->viewport()->setAutoFillBackground(false);
    }
    if (area->accessibleName().isEmpty())
        area->setAccessibleName(QStringLiteral("Схема владения"));
    area->show();
    area->lower();
    placeFloatingItems();
}

void CanvasCard::setAppTheme(const Themes::AppTheme &theme)
{
    m_theme = &theme;
    update();
}

void CanvasCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Themes::AppTheme &theme = m_theme ? *m_theme : Themes::appTheme(QString());
    m_background->draw(painter, this, theme.key, [&theme](QPainter &p, const QRectF &r) {
        Themes::paintCanvasBackground(p, r, theme);
    });
}

void CanvasCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeFloatingItems();
}

bool CanvasCard::event(QEvent *event)
{
    // The toolbar's size follows its items' (fonts arrive with the stylesheet).
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange)
        placeFloatingItems();
    return QFrame::event(event);
}

void CanvasCard::placeFloatingItems()
{
    // Within 96 % of the card, and clear of the zoom buttons on both sides so it stays centred.
    const int clearOfZoom = width() - 2 * (EDGE + Themes::ZOOM_BUTTON_SIZE + 8);
    const int maxWidth = qMax(1, qMin(int(width() * TOOLBAR_SHARE), clearOfZoom));
    const int w = qMin(m_toolbar->preferredWidth(), maxWidth);
    m_toolbar->setGeometry((width() - w) / 2, TOOLBAR_TOP, w, m_toolbar->heightForWidth(w));
    // After the toolbar: a drawing area that fits its view on resize keeps clear of it.
    if (m_area)
        m_area->setGeometry(rect());

    m_stats->adjustSize();
    m_stats->move(EDGE, height() - EDGE - m_stats->height());
    m_zoom->move(width() - EDGE - m_zoom->width(), EDGE);
    m_toolbar->raise();
    m_stats->raise();
    m_zoom->raise();
}

} // namespace Tenuro::Shell
