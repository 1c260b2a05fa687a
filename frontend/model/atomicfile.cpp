#include "atomicfile.h"

#include <QSaveFile>

namespace Tenuro::Model {

QString writeFileAtomically(const QString &path, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write carries no reason; the next attempt fails with the system's own (a full
    // disk, a size limit). Flushed before the commit for the same reason.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        done += qsizetype(written);
    }
    if (!file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (permissions)
        file.setPermissions(*permissions);
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace Tenuro::Model
