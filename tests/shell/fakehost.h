#pragma once

#include "shell/hostapi.h"
#include "shell/keyvaluestore.h"

#include <QMetaObject>
#include <QPointer>

// A host whose settings live in memory and whose operations can be made to fail.
class FakeHost final : public Tenuro::Shell::HostApi
{
public:
    QString stored;    // the settings text LoadSettings answers with
    QString loadError; // when set, LoadSettings fails
    QString saveError; // when set, SaveSettings fails
    QStringList saves; // every payload SaveSettings received
    int quitCalls = 0;

    void LoadSettings(QObject *context,
                      std::function<void(const QString &, const QString &)> done) override
    {
        const QString text = stored, error = loadError;
        QMetaObject::invokeMethod(
            context, [=] { done(text, error); }, Qt::QueuedConnection);
    }
    void SaveSettings(const QByteArray &payload, QObject *context,
                      std::function<void(const QString &)> done) override
    {
        saves << QString::fromUtf8(payload);
        if (saveError.isEmpty())
            stored = saves.last();
        const QString error = saveError;
        QMetaObject::invokeMethod(
            context, [=] { done(error); }, Qt::QueuedConnection);
    }
    void CheckUpdate(
        QObject *context,
        std::function<void(const Tenuro::Shell::UpdateInfo &, const QString &)> done) override
    {
        QMetaObject::invokeMethod(
            context, [=] { done({}, QStringLiteral("no update client")); }, Qt::QueuedConnection);
    }
    void WindowMinimise() override {}
    void WindowToggleMaximise() override {}
    void Quit() override { ++quitCalls; }
    void BrowserOpenURL(const QString &) override {}
};

// A per-user store in memory; `writable` false makes every write fail.
using MemoryStore = Tenuro::Shell::MemoryKeyValueStore;
