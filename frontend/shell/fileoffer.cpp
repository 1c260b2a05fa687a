#include "fileoffer.h"

#include "model/atomicfile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>

namespace Tenuro::Shell {

void chooseSavePathWithDialog(QWidget *parent, const QString &suggestedName,
                              const QString &mimeType, const PathAnswer &answer)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!mimeType.isEmpty()) {
        QStringList filters = mimeType.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        filters.append(QStringLiteral("application/octet-stream"));
        dialog->setMimeTypeFilters(filters);
    }
    dialog->selectFile(suggestedName);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        QString path = dialog->selectedFiles().value(0);
        // A name typed without an extension takes the chosen format's.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
            const QString suffix = QMimeDatabase()
                                       .mimeTypeForName(dialog->selectedMimeTypeFilter())
                                       .preferredSuffix();
            if (!suffix.isEmpty() && suffix != QLatin1String("bin"))
                path += QLatin1Char('.') + suffix;
        }
        answer(result == QDialog::Accepted && !path.isEmpty() ? std::optional<QString>(path)
                                                              : std::nullopt);
    });
    dialog->open();
}

void writeFileInBackground(QObject *context, const QString &path, const QByteArray &bytes,
                           std::function<void(const QString &error)> done)
{
    runInBackground(
        context, [path, bytes] { return Model::writeFileAtomically(path, bytes); },
        std::move(done));
}

void offerFile(QObject *context, QWidget *dialogParent, const SaveChooser &chooser,
               const QByteArray &bytes, const QString &suggestedName, const QString &mimeType,
               std::function<void(const QString &path, const QString &error)> done)
{
    offerFileAs(
        context, dialogParent, chooser, suggestedName, mimeType,
        [bytes](const QString &) { return bytes; }, QString(), std::move(done));
}

void offerFileAs(QObject *context, QWidget *dialogParent, const SaveChooser &chooser,
                 const QString &suggestedName, const QString &mimeTypes,
                 std::function<QByteArray(const QString &path)> bytesFor,
                 const QString &noBytesError,
                 std::function<void(const QString &path, const QString &error)> done)
{
    // The chooser answers on the interface thread, where the guard may be read.
    QPointer<QObject> guard(context);
    const PathAnswer answer
        = [guard, bytesFor, noBytesError, done](const std::optional<QString> &path) {
              if (!guard)
                  return;
              if (!path) {
                  done({}, {});
                  return;
              }
              const QString target = *path;
              const QByteArray bytes = bytesFor(target);
              if (bytes.isEmpty() && !noBytesError.isEmpty()) {
                  done(target, noBytesError);
                  return;
              }
              writeFileInBackground(guard, target, bytes,
                                    [target, done](const QString &error) { done(target, error); });
          };
    if (chooser)
        chooser(suggestedName, mimeTypes, answer);
    else
        chooseSavePathWithDialog(dialogParent, suggestedName, mimeTypes, answer);
}

} // namespace Tenuro::Shell
