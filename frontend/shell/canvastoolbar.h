#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace Tenuro::Shell {

class FlowLayout;

// The toolbar floating over the drawing area ("Действия над схемой"): undo, clear, redo, the two
// rotations, snapping all nodes, the tidy layout, the snap checkbox and the zoom hint. Disabled buttons are shown
// at 45 % opacity.
class CanvasToolbar final : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasToolbar(QWidget *parent = nullptr);

    QPushButton *undoButton() const { return m_undo; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *redoButton() const { return m_redo; }
    QPushButton *rotateLeftButton() const { return m_rotateLeft; }
    QPushButton *rotateRightButton() const { return m_rotateRight; }
    QPushButton *snapAllButton() const { return m_snapAll; }
    QPushButton *tidyButton() const { return m_tidy; }
    QCheckBox *snapCheckBox() const { return m_snap; }
    QList<QPushButton *> buttons() const;

    // Lays the items out within `maxWidth` and returns the height they need.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    int preferredWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPushButton *addButton(const QString &caption, const QString &tip, const QString &name,
                           const char *look);

    FlowLayout *m_flow;
    QPushButton *m_undo;
    QPushButton *m_clear;
    QPushButton *m_redo;
    QPushButton *m_rotateLeft;
    QPushButton *m_rotateRight;
    QPushButton *m_snapAll;
    QPushButton *m_tidy;
    QCheckBox *m_snap;
};

} // namespace Tenuro::Shell
