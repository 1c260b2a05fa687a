#pragma once

#include <QDateTime>
#include <QString>

namespace Tenuro::Host {

inline const QString SETTINGS_FILE_NAME = QStringLiteral("tenuro_settings.json");

// The document written when the settings file is missing: 169 bytes, no final line break.
extern const char DEFAULT_SETTINGS_DOCUMENT[];

struct SettingsRead
{
    QString text;
    QDateTime modified; // the file's last change
    QString error;      // empty on success
};

struct SettingsCopy
{
    QString path;  // where the copy went
    QString error; // empty on success
};

// Reads the settings file; a missing file is created with the default document (0644).
SettingsRead readSettingsFile(const QString &path);

// Re-encodes the payload (UTF-8) in the normal form into `out`, reusing its room. Returns the
// error, or an empty text.
QString normaliseSettingsPayload(const QByteArray &payload, QByteArray *out);

// Replaces the file with `bytes` atomically (temporary file + rename); a new file gets 0644, an
// existing one keeps its permission bits.
// Refuses a file that exists and is read-only. Returns the error, or an empty text.
QString writeSettingsFile(const QString &path, const QByteArray &bytes);

// Copies the settings file byte for byte beside it as
// "tenuro_settings.unreadable-{yyyyMMdd-HHmmss}.json", or into `spareDir` when its own folder
// takes no new file. A missing file is no error and gives no path.
SettingsCopy copySettingsFileAside(const QString &path, const QString &spareDir,
                                   const QDateTime &now);

} // namespace Tenuro::Host
