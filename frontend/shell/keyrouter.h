#pragma once

#include <QObject>

class QWidget;

namespace Tenuro::Panels {
class DialogLayer;
}

namespace Tenuro::Shell {

// A typing target keeps the editing meaning of Delete and the undo/redo keys: a single-line
// field, a text area, a spin box, a drop-down list or any other editable control.
bool typingTarget(const QWidget *widget);

// The window-wide keys: Ctrl/Cmd+S (also while typing), undo, redo, Delete, Escape and the
// Space flag. Watches every key of the window through an application event filter; the
// confirmation layer, whose filter is installed later, sees Escape first.
class KeyRouter final : public QObject
{
    Q_OBJECT

public:
    KeyRouter(QWidget *root, Panels::DialogLayer *dialogs);
    ~KeyRouter() override;

    bool spaceHeld() const { return m_spaceHeld; }

signals:
    void saveRequested();
    void undoRequested();
    void redoRequested();
    void deleteRequested();
    void escapePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QWidget *receiver, QEvent *event);

    QWidget *m_root;
    Panels::DialogLayer *m_dialogs;
    bool m_spaceHeld = false;
};

} // namespace Tenuro::Shell
