#pragma once

#include <QHash>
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
};

// Backed by QSettings in the user's configuration folder.
class UserSettingsStore final : public KeyValueStore
{
public:
    std::optional<QString> read(const QString &key) const override;
    bool write(const QString &key, const QString &value) override;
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
};

} // namespace Tenuro::Shell
