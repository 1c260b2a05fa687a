#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Tenuro::Shell {

class HostApi;

// The header band across the top of the window: the title block, the commands and the three
// window controls. Its free area moves the frameless window.
class HeaderBar final : public QWidget
{
    Q_OBJECT

public:
    explicit HeaderBar(QWidget *parent = nullptr);

    // The row the command buttons go into, after the title block.
    QHBoxLayout *commandRow() const { return m_commandRow; }
    QPushButton *addCommand(const QString &caption, const QString &objectName);

    QPushButton *minimiseButton() const { return m_minimise; }
    QPushButton *maximiseButton() const { return m_maximise; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void minimiseRequested();
    void toggleMaximiseRequested();
    void quitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeWindowControls();

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QHBoxLayout *m_commandRow = nullptr;
    QWidget *m_windowControls = nullptr;
    QPushButton *m_minimise = nullptr;
    QPushButton *m_maximise = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace Tenuro::Shell
