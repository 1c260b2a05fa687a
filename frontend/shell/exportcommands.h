#pragma once

#include "fileoffer.h"

#include "model/json.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace Tenuro::Shell {

class KeyValueStore;
class MainWindow;

// The header's export commands "PNG" (PNG or SVG), "PDF" and "Структура на подпись". The documents are built
// on the interface thread from the scheme as it is at the moment of the command; PNG encoding
// and file writing run on worker threads, and the file is offered through a save chooser that
// does not block.
class ExportCommands final : public QObject
{
    Q_OBJECT

public:
    using PathAnswer = Shell::PathAnswer;
    using SaveChooser = Shell::SaveChooser;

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
    // The PNG, or an SVG of the scheme document when the user names an .svg file.
    void offerPicture(const QByteArray &png, const Model::Json &document);
    void fail(const QString &text);
    void finish(const QString &path = {}, const QString &error = {});
    void buildPdf();
    void buildSignDocument(const QString &company, const QString &director, const QString &date);

    MainWindow &m_window;
    KeyValueStore &m_store;
    SaveChooser m_chooser;
};

} // namespace Tenuro::Shell
