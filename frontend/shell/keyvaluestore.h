#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Tenuro::Shell {

// The per-user key-value store of short texts.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<QString> read(const QString &key) const = 0;
    virtual bool write(const QString &key, const QString &value) = 0; // false when not stored
    // False when the entry could not be removed; a store that cannot remove keeps it.
    virtual bool remove(const QString &key)
    {
        Q_UNUSED(key);
        return false;
    }
    // Several entries that belong together; false when any of them is not stored.
    virtual bool writeAll(const QList<std::pair<QString, QString>> &entries)
    {
        for (const auto &[key, value] : entries) {
            if (!write(key, value))
                return false;
        }
        return true;
    }
};

// Backed by QSettings in the user's configuration folder.
class UserSettingsStore final : public KeyValueStore
{
public:
    std::optional<QString> read(const QString &key) const override;
    bool write(const QString &key, const QString &value) override;
    bool writeAll(const QList<std::pair<QString, QString>> &entries) override;
    bool remove(const QString &key) override;
};

// Keeps the entries in memory only: for tools, benchmarks and tests that must not touch the
// user's own settings.
class MemoryKeyValueStore final : public KeyValueStore
{
public:
    QHash<QString, QString> values;
    bool writable = true; // false makes every write fail

    std::optional<QString> read(const QString &key) const override;
    bool write(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
};

} // namespace Tenuro::Shell
