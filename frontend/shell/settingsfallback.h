#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace Tenuro::Shell {

class KeyValueStore;

// The per-user store's entry that stands in for one settings file. Entries are keyed by the
// settings file's absolute path, so copies of the program in different folders never read or
// overwrite each other's state. The single entry of earlier versions
// (SETTINGS_FALLBACK_KEY) is taken over once, and only by the settings file it was saved for.
class SettingsFallback
{
public:
    struct Entry
    {
        QString payload;
        QDateTime savedAt; // invalid when unknown
    };

    // `store` may be null: nothing is read and nothing stored.
    SettingsFallback(KeyValueStore *store, const QString &settingsFile);

    std::optional<Entry> read();
    bool write(const QByteArray &payload, const QDateTime &savedAt);

    // The key of the payload for `settingsFile`; the time and the file's path sit beside it.
    static QString payloadKey(const QString &settingsFile);

private:
    static QString slotOf(const QString &settingsFile);
    std::optional<Entry> takeOverEarlierEntry();

    KeyValueStore *m_store;
    QString m_file;
};

} // namespace Tenuro::Shell
