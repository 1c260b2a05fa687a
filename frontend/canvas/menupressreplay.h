#pragma once

#include <QObject>

class QMenu;

namespace Tenuro::Canvas {

// A press outside an open popup menu closes the menu and then acts where it landed, as if the
// menu had not been there (a node is selected and dragged, the canvas pans, a button is
// pressed). Qt replays such a press only when the platform granted the menu its pointer grab;
// this filter replays it itself, once, on every platform.
class MenuPressReplay final : public QObject
{
    Q_OBJECT

public:
    // Watches `menu` and is owned by it.
    explicit MenuPressReplay(QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *m_menu;
};

} // namespace Tenuro::Canvas
