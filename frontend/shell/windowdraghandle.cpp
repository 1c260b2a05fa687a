#include "windowdraghandle.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace Tenuro::Shell {

namespace {

// Labels and plain containers are free area; anything the user operates is not.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

} // namespace

WindowDragHandle::WindowDragHandle(QWidget *band)
    : QObject(band)
    , m_band(band)
{
    band->installEventFilter(this);
}

bool WindowDragHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_band || event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QWidget *hit = m_band->childAt(mouse->position().toPoint());
    for (const QWidget *w = hit; w && w != m_band; w = w->parentWidget()) {
        if (isControl(w))
            return false;
    }
    if (QWindow *handle = m_band->window()->windowHandle()) {
        handle->startSystemMove();
        return true;
    }
    return false;
}

} // namespace Tenuro::Shell
