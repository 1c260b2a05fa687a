#include "atomicfile.h"

#include "outputfile.h"

#include <QFile>
#include <QSaveFile>

namespace Tenuro::Model {

namespace {

// Writes all bytes; a short write carries no reason, so the next attempt fails with the system's
// own (a full disk, a size limit).
template<typename File>
bool writeAll(File &file, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return file.flush();
}

// A renamed temporary file would take the name from the other links, which would keep the old
// content: the file itself is rewritten. Not atomic; the old content is overwritten from the
// start and cut to the new length last, so a failure leaves at worst a mix.
QString writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    if (!writeAll(file, bytes) || !file.resize(bytes.size()))
        return file.errorString();
    return QString();
}

} // namespace

QString writeFileAtomically(const QString &path, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions)
{
    const OutputFile target = inspectOutputFile(path);
    if (!target.refusal.isEmpty())
        return target.refusal;
    if (target.inPlace)
        return writeInPlace(target.path, bytes);

    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!writeAll(file, bytes)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // A confidential file stays as closed as its owner made it.
    if (target.exists)
        file.setPermissions(target.permissions);
    else if (permissions)
        file.setPermissions(*permissions);
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace Tenuro::Model
