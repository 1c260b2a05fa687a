#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Export {
struct RenderOptions;
}

namespace Tenuro::Shell {

class KeyValueStore;
class MainWindow;

// The header's export commands "PNG", "PDF" and "Структура на подпись". The documents are built
// on the interface thread from the scheme as it is at the moment of the command; PNG encoding
// and file writing run on worker threads, and the file is offered through a save chooser that
// does not block.
class ExportCommands final : public QObject
{
    Q_OBJECT

public:
    using PathAnswer = std::function<void(const std::optional<QString> &path)>;
    // Asks where to save a file offered under the suggested name; answers nullopt on cancel.
    using SaveChooser = std::function<void(const QString &suggestedName, const QString &mimeType,
                                           const PathAnswer &answer)>;

    ExportCommands(MainWindow &window, KeyValueStore &store);

    // Replaces the native save dialog (tests, scripted runs).
    void setSaveChooser(SaveChooser chooser) { m_chooser = std::move(chooser); }

    void savePNG();
    void savePDF();
    void saveWordSign();

signals:
    // An export ended: written to path, stopped with an error text, or given up (both empty).
    void finished(const QString &path, const QString &error);

private:
    void offer(const QByteArray &bytes, const QString &name, const QString &mimeType,
               const QString &errorPrefix);
    void fail(const QString &text);
    void finish(const QString &path = {}, const QString &error = {});
    void buildPdf();
    void buildSignDocument(const QString &company, const QString &director, const QString &date);
    void chooseWithDialog(const QString &name, const QString &mimeType, const PathAnswer &answer);

    MainWindow &m_window;
    KeyValueStore &m_store;
    SaveChooser m_chooser;
};

// The render options of the signature document's picture (see Export::signRasterScale).
Export::RenderOptions signOptions(const Model::Scheme &scheme);

// The notice shown when a scheme is too large for its raster at full size.
QString reducedRasterNotice(int width, int height);

} // namespace Tenuro::Shell
