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
    // What the save dialog answered: the typed name and the format chosen.
    struct SaveChoice
    {
        QString typed;
        bool bods = false; // "BODS 0.4" instead of the scheme file
    };
    using NameAnswer = std::function<void(std::optional<SaveChoice> choice)>;
    // Asks the user for the file name; answers nullopt on cancel. Until the form dialog is
    // plugged in the default name is taken as if the user had confirmed it.
    using NamePrompt = std::function<void(const NameAnswer &answer)>;

    SchemeFileCommands(EditorSession &session, QWidget *dialogParent);

    void setNamePrompt(NamePrompt prompt) { m_namePrompt = std::move(prompt); }
    // Lays out a group just imported from BODS, which has no positions of its own, and fits the
    // view to it.
    void setArrangeImported(std::function<void()> arrange)
    {
        m_arrangeImported = std::move(arrange);
    }

    // saveFile: asks for the name and the format, then offers the scheme document (or its BODS
    // statements) through blob().
    void saveFile();
    // Shows the file chooser for one .json/.jsonl file, then openPath().
    void openFile();
    // Reads, checks and loads the file at `path`, a scheme or BODS file; on refusal shows
    // "Ошибка при загрузке схемы: {reason}" and leaves the scheme as it was. Also the way for
    // files named on the command line and dropped on the window.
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
    // A long read has come this far (percent); told only after the first moment.
    void readProgress(int percent);
    // A BODS file was imported: what came in, what was left out, the register's indirect shares.
    void imported(const QString &summary);

private:
    void showError(const QString &text);

    EditorSession &m_session;
    QPointer<QWidget> m_dialogParent;
    NamePrompt m_namePrompt;
    std::function<void()> m_arrangeImported;
};

} // namespace Tenuro::Shell
