#include "keyvaluestore.h"

#include <QLoggingCategory>
#include <QSettings>

namespace Tenuro::Shell {

Q_LOGGING_CATEGORY(lcStore, "tenuro.settings.store")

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
    // Only a write that reached the file counts as stored.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qCWarning(lcStore).noquote() << "cannot write" << settings.fileName()
                                 << (settings.status() == QSettings::AccessError
                                         ? "(access error: not writable or the disk is full)"
                                         : "(format error)");
    return false;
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

} // namespace Tenuro::Shell
