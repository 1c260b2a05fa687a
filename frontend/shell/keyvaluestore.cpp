#include "keyvaluestore.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryFile>

namespace Tenuro::Shell {

Q_LOGGING_CATEGORY(lcStore, "tenuro.settings.store")

namespace {

// QSettings reports a file cut short by a full disk as written, and its cache answers reads
// from memory: the file is read back through a copy under a name it has never seen.
bool readsBack(const QString &path, const QList<std::pair<QString, QString>> &entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QStringLiteral("tenuro-store-XXXXXX.ini")));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return false;
    const QSettings reread(copy.fileName(), QSettings::IniFormat);
    for (const auto &[key, value] : entries) {
        if (reread.value(key).toString() != value)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> UserSettingsStore::read(const QString &key) const
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tenuro"),
                             QStringLiteral("Tenuro"));
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool UserSettingsStore::write(const QString &key, const QString &value)
{
    return writeAll({{key, value}});
}

bool UserSettingsStore::writeAll(const QList<std::pair<QString, QString>> &entries)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tenuro"),
                       QStringLiteral("Tenuro"));
    for (const auto &[key, value] : entries)
        settings.setValue(key, value);
    // Only a write that reached the file whole counts as stored.
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        if (readsBack(settings.fileName(), entries))
            return true;
        qCWarning(lcStore).noquote()
            << "cannot write" << settings.fileName() << "(written short: the disk may be full)";
        return false;
    }
    qCWarning(lcStore).noquote() << "cannot write" << settings.fileName()
                                 << (settings.status() == QSettings::AccessError
                                         ? "(access error: not writable or the disk is full)"
                                         : "(format error)");
    return false;
}

bool UserSettingsStore::remove(const QString &key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tenuro"),
                       QStringLiteral("Tenuro"));
    settings.remove(key);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::optional<QString> MemoryKeyValueStore::read(const QString &key) const
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

bool MemoryKeyValueStore::write(const QString &key, const QString &value)
{
    if (!writable)
        return false;
    values.insert(key, value);
    return true;
}

bool MemoryKeyValueStore::remove(const QString &key)
{
    if (!writable)
        return false;
    values.remove(key);
    return true;
}

} // namespace Tenuro::Shell
