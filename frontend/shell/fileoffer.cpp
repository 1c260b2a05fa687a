#include "fileoffer.h"

#include "model/atomicfile.h"

#include <QFileDialog>
#include <QPointer>

namespace Tenuro::Shell {

void chooseSavePathWithDialog(QWidget *parent, const QString &suggestedName,
                              const QString &mimeType, const PathAnswer &answer)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!mimeType.isEmpty())
        dialog->setMimeTypeFilters({mimeType, QStringLiteral("application/octet-stream")});
    dialog->selectFile(suggestedName);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QString path = dialog->selectedFiles().value(0);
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
    // The chooser answers on the interface thread, where the guard may be read.
    QPointer<QObject> guard(context);
    const PathAnswer answer = [guard, bytes, done](const std::optional<QString> &path) {
        if (!guard)
            return;
        if (!path) {
            done({}, {});
            return;
        }
        const QString target = *path;
        writeFileInBackground(guard, target, bytes,
                              [target, done](const QString &error) { done(target, error); });
    };
    if (chooser)
        chooser(suggestedName, mimeType, answer);
    else
        chooseSavePathWithDialog(dialogParent, suggestedName, mimeType, answer);
}

} // namespace Tenuro::Shell
