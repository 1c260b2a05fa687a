#include "commandactions.h"

#include <QAbstractButton>
#include <QAction>

namespace Tenuro::Shell {

CommandActions::CommandActions(QObject *parent)
    : QObject(parent)
{
    m_addCompany = make(QStringLiteral("addCompanyAction"), QStringLiteral("+ Компания"),
                        QStringLiteral("Ctrl+Shift+K"), QStringLiteral("Новая компания"));
    m_addPerson = make(QStringLiteral("addPersonAction"), QStringLiteral("+ Физлицо"),
                       QStringLiteral("Ctrl+Shift+F"), QStringLiteral("Новое физлицо"));
    m_addLink = make(QStringLiteral("addLinkAction"), QStringLiteral("+ Связь"),
                     QStringLiteral("Ctrl+Shift+L"), QStringLiteral("Новая связь"));
    m_saveJson = make(QStringLiteral("saveJsonAction"), QStringLiteral("Сохранить JSON"),
                      QStringLiteral("Ctrl+S"), QStringLiteral("Сохранить схему в файл"));
    m_undo = make(QStringLiteral("undoAction"), QStringLiteral("Отменить"),
                  QStringLiteral("Ctrl+Z"), QStringLiteral("Отменить"));
    m_redo = make(QStringLiteral("redoAction"), QStringLiteral("Вернуть"), QStringLiteral("Ctrl+Y"),
                  QStringLiteral("Вернуть"));
    // Nothing to take back or do again until the history says so.
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    m_delete = make(QStringLiteral("deleteAction"), QStringLiteral("Удалить выбранное"),
                    QStringLiteral("Del"));
    m_zoomIn = make(QStringLiteral("zoomInAction"), QStringLiteral("Увеличить"));
    m_zoomOut = make(QStringLiteral("zoomOutAction"), QStringLiteral("Уменьшить"));
    // Commands without keys of their own.
    static const struct
    {
        const char *name;
        const char16_t *text;
    } plain[] = {
        {"loadJsonAction", u"Загрузить JSON"},
        {"pngAction", u"PNG"},
        {"pdfAction", u"PDF"},
        {"signDocAction", u"Структура на подпись"},
        {"demoAction", u"Демо"},
        {"aboutAction", u"О программе"},
        {"clearAction", u"Очистить"},
        {"rotateLeftAction", u"↺ 90°"},
        {"rotateRightAction", u"↻ 90°"},
        {"snapAllAction", u"К сетке"},
        {"tidyAction", u"Упорядочить"},
    };
    for (const auto &command : plain)
        make(QString::fromLatin1(command.name), QString::fromUtf16(command.text));
}

QAction *CommandActions::command(const QString &objectName) const
{
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

QAction *CommandActions::make(const QString &name, const QString &text, const QString &shortcut,
                              const QString &toolTip)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        const QKeySequence keys(shortcut);
        action->setShortcut(keys);
        // The keys reach the actions through the key router, which knows when a key belongs to
        // the field being typed in; the actions are never added to a widget's shortcut map.
        action->setShortcutContext(Qt::WidgetShortcut);
        if (!toolTip.isEmpty())
            action->setToolTip(toolTip + QStringLiteral(" (")
                               + keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    return action;
}

QList<QAction *> CommandActions::all() const
{
    return findChildren<QAction *>(Qt::FindDirectChildrenOnly);
}

void CommandActions::bind(QAbstractButton *button, QAction *action)
{
    if (!button->toolTip().isEmpty())
        action->setToolTip(button->toolTip());
    const bool showTip = !button->toolTip().isEmpty() || !action->shortcut().isEmpty();
    const auto follow = [button, action, showTip] {
        button->setEnabled(action->isEnabled());
        if (showTip)
            button->setToolTip(action->toolTip());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

} // namespace Tenuro::Shell
