#include "edgeresizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace Tenuro::Host {

EdgeResizer::EdgeResizer(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // Children cover the edges, so their events are watched application-wide.
    qApp->installEventFilter(this);
}

Qt::Edges EdgeResizer::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (m_window->isMaximized() || m_window->isFullScreen())
        return edges;
    if (pos.x() < GRIP)
        edges |= Qt::LeftEdge;
    if (pos.x() >= m_window->width() - GRIP)
        edges |= Qt::RightEdge;
    if (pos.y() < GRIP)
        edges |= Qt::TopEdge;
    if (pos.y() >= m_window->height() - GRIP)
        edges |= Qt::BottomEdge;
    return edges;
}

void EdgeResizer::updateCursor(Qt::Edges edges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;

    if (shape != Qt::ArrowCursor) {
        m_window->setCursor(shape);
        m_cursorSet = true;
    } else if (m_cursorSet) {
        m_window->unsetCursor();
        m_cursorSet = false;
    }
}

bool EdgeResizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::HoverMove)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;

    auto *pointer = static_cast<QSinglePointEvent *>(event);
    const QPoint local = widget->mapTo(m_window, pointer->position().toPoint());
    const Qt::Edges edges = edgesAt(widget == m_window ? pointer->position().toPoint() : local);

    if (type == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (edges && mouse->button() == Qt::LeftButton) {
            if (QWindow *handle = m_window->windowHandle())
                return handle->startSystemResize(edges);
        }
        return false;
    }
    if (!(pointer->buttons() & Qt::LeftButton))
        updateCursor(edges);
    return false;
}

} // namespace Tenuro::Host
