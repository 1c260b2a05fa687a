#pragma once

#include <QObject>

class QAbstractButton;
class QAction;

namespace Tenuro::Shell {

// The window's commands as actions: caption, shortcut, tooltip and enabled state in one place.
// The header and toolbar buttons show them (bind()), and the keys trigger them through the
// key router, so a command behaves the same however it is reached.
class CommandActions final : public QObject
{
    Q_OBJECT

public:
    explicit CommandActions(QObject *parent);

    // A button that triggers `action` when clicked and follows its enabled state and, when the
    // action has a shortcut or the button a tooltip of its own, its tooltip.
    static void bind(QAbstractButton *button, QAction *action);

    QAction *addCompany() const { return m_addCompany; }
    QAction *addPerson() const { return m_addPerson; }
    QAction *addLink() const { return m_addLink; }
    QAction *saveJson() const { return m_saveJson; }
    QAction *undo() const { return m_undo; }
    QAction *redo() const { return m_redo; }
    QAction *deleteSelection() const { return m_delete; }
    QAction *zoomIn() const { return m_zoomIn; }
    QAction *zoomOut() const { return m_zoomOut; }
    // Any command by its object name ("pngAction", "tidyAction" …), null when there is none.
    QAction *command(const QString &objectName) const;
    // Every action, for the key router's look-up of shortcuts.
    QList<QAction *> all() const;

private:
    QAction *make(const QString &name, const QString &text, const QString &shortcut = {},
                  const QString &toolTip = {});

    QAction *m_addCompany;
    QAction *m_addPerson;
    QAction *m_addLink;
    QAction *m_saveJson;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_delete;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
};

} // namespace Tenuro::Shell
