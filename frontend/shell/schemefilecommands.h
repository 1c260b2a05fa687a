#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace Tenuro::Shell {

class EditorSession;

// "Сохранить JSON", "Загрузить JSON" and the file offer used by every export. Files are read,
// parsed and written on a worker thread; the interface thread only shows the choosers and
// applies the result.
class SchemeFileCommands final : public QObject
{
    Q_OBJECT

public:
    using NameAnswer = std::function<void(std::optional<QString> typed)>;
    // Asks the user for the file name; answers nullopt on cancel. Until the form dialog is
    // plugged in the default name is taken as if the user had confirmed it.
    using NamePrompt = std::function<void(const NameAnswer &answer)>;

    SchemeFileCommands(EditorSession &session, QWidget *dialogParent);

    void setNamePrompt(NamePrompt prompt) { m_namePrompt = std::move(prompt); }

    // saveFile: asks for the name, then offers the scheme document through blob().
    void saveFile();
    // Shows the file chooser for one .json/.jsonl file, then openPath().
    void openFile();
    // Reads, checks and loads the file at `path`; on refusal shows "Ошибка при загрузке
    // схемы: {reason}" and leaves the scheme as it was.
    void openPath(const QString &path);

    // Offers bytes to the user as a file under the suggested name (the save chooser, then an
    // atomic write off the interface thread).
    void blob(const QByteArray &bytes, const QString &fileName, const QString &mimeType);
    // The write step of blob(), for callers that already know the path.
    void writeFile(const QString &path, const QByteArray &bytes);

signals:
    // Emitted once an open attempt has ended; `loaded` is false when the file was refused.
    void openFinished(bool loaded, const QString &reason);
    void writeFinished(const QString &path, const QString &error);

private:
    void showError(const QString &text);

    EditorSession &m_session;
    QPointer<QWidget> m_dialogParent;
    NamePrompt m_namePrompt;
};

} // namespace Tenuro::Shell
