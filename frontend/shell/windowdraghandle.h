#pragma once

#include <QObject>

class QWidget;

namespace Tenuro::Shell {

// Makes a band of the interface the frameless window's move handle: a press on the band's own
// free area (not on one of its controls) starts the system move of the window.
class WindowDragHandle final : public QObject
{
    Q_OBJECT

public:
    explicit WindowDragHandle(QWidget *band);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_band;
};

} // namespace Tenuro::Shell
