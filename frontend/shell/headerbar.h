#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace Tenuro::Themes {
struct AppTheme;
}

namespace Tenuro::Shell {

class FlowLayout;
class GradientTitle;

// The header band across the top of the window: the title block, the theme selector, the
// command buttons, "Демо" and "О программе", and the three window controls pinned to the
// top-right corner. Its items wrap onto further rows when the window is narrow; its free area
// moves the frameless window.
class HeaderBar final : public QWidget
{
    Q_OBJECT

public:
    explicit HeaderBar(QWidget *parent = nullptr);

    QComboBox *themeSelector() const { return m_themes; }
    // Sets the selector to the theme's entry without announcing a choice.
    void showThemeKey(const QString &key);
    void setAppTheme(const Themes::AppTheme &theme);

    // The command buttons by object name: addCompanyButton, addPersonButton, addLinkButton,
    // saveJsonButton, loadJsonButton, pngButton, pdfButton, signDocButton, demoButton,
    // aboutButton.
    QPushButton *button(const QString &objectName) const;
    // Every button of the band in reading order, window controls last.
    QList<QPushButton *> buttonsInOrder() const;

    // The group of the three window controls. The window may take it over to keep it fixed in
    // its corner while the band scrolls; the band then no longer places it.
    QWidget *windowControls() const { return m_windowControls; }
    QPushButton *minimiseButton() const { return m_minimise; }
    QPushButton *maximiseButton() const { return m_maximise; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void themeChosen(const QString &key);
    void minimiseRequested();
    void toggleMaximiseRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeTitleBlock();
    QWidget *makeThemeCluster();
    QWidget *makeSpecialActions();
    QPushButton *commandButton(const QString &caption, const QString &name, const char *look,
                               QWidget *parent);
    void placeWindowControls();

    const Themes::AppTheme *m_theme = nullptr;
    FlowLayout *m_flow = nullptr;
    GradientTitle *m_title = nullptr;
    QComboBox *m_themes = nullptr;
    QList<QPushButton *> m_buttons;
    QWidget *m_windowControls = nullptr;
    QPushButton *m_minimise = nullptr;
    QPushButton *m_maximise = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace Tenuro::Shell
