#include "menupressreplay.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

namespace Tenuro::Canvas {

MenuPressReplay::MenuPressReplay(QMenu *menu)
    : QObject(menu)
    , m_menu(menu)
{
    menu->installEventFilter(this);
}

bool MenuPressReplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    if (m_menu->rect().contains(press->position().toPoint()))
        return false;
    const QPoint global = press->globalPosition().toPoint();
    // Qt's own replay would deliver the press a second time.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    m_menu->close();
    QWidget *target = QApplication::widgetAt(global);
    QWindow *window = target ? target->window()->windowHandle() : nullptr;
    if (!window || QApplication::activeModalWidget())
        return true;
    // Posted to the window, so the widget under the pointer gets the press and keeps the
    // following moves and the release, as with a press made without the menu.
    const QPointF local = window->mapFromGlobal(global);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                        press->globalPosition(), press->button(),
                                                        press->buttons(), press->modifiers()));
    return true;
}

} // namespace Tenuro::Canvas
