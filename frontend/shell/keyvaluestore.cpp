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

} // namespace Tenuro::Shell
