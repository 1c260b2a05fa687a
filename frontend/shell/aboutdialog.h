#pragma once

#include "panels/overlaylayer.h"

class QLabel;
class QPushButton;

namespace Tenuro::Shell {

// "О программе": what the program does and the update check. Every opening starts with the
// update result area hidden and empty. Closed by "Закрыть" or a press on the backdrop; Escape
// does not close it.
class AboutDialog final : public Panels::OverlayLayer
{
    Q_OBJECT

public:
    static constexpr int MAX_WIDTH = 760;

    explicit AboutDialog(QWidget *host);

    void openAbout();
    void closeAbout();

    QPushButton *checkUpdatesButton() const { return m_check; }
    QPushButton *closeButton() const { return m_close; }
    // Where the update check writes its outcome; shown by the check itself.
    QLabel *resultArea() const { return m_result; }
    QList<QLabel *> featureItems() const { return m_items; }

signals:
    void checkUpdatesRequested();

private:
    QPushButton *m_check;
    QPushButton *m_close;
    QLabel *m_result;
    QList<QLabel *> m_items;
};

} // namespace Tenuro::Shell
