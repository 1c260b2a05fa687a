#pragma once

#include <QObject>

class QWidget;

namespace Tenuro::Host {

// Gives a frameless window the resizing at its edges that a system frame would: the cursor
// changes near an edge and a press there starts the system resize.
class EdgeResizer final : public QObject
{
    Q_OBJECT

public:
    static constexpr int GRIP = 6;

    explicit EdgeResizer(QWidget *window);

    // The edges under a point in window coordinates; none when maximised or in the interior.
    Qt::Edges edgesAt(const QPoint &pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCursor(Qt::Edges edges);

    QWidget *m_window;
    bool m_cursorSet = false;
};

} // namespace Tenuro::Host
