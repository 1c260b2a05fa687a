#include "keyvaluestore.h"

#include <QSettings>

namespace Tenuro::Shell {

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
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tenuro"),
                       QStringLiteral("Tenuro"));
    settings.setValue(key, value);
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

} // namespace Tenuro::Shell
