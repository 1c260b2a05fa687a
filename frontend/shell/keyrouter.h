#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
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
    // Commands whose shortcuts the router triggers (outside the dialogs), on a Latin layout and
    // on the keys in the same places of a Russian one.
    void setActions(const QList<QAction *> &actions) { m_actions = actions; }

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
    bool triggerShortcut(const QKeyEvent *key);

    QWidget *m_root;
    Panels::DialogLayer *m_dialogs;
    bool m_spaceHeld = false;
    QList<QAction *> m_actions;
};

} // namespace Tenuro::Shell
