#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace Tenuro::Shell {

// The update service's answer.
struct UpdateInfo
{
    bool newer = false;
    QString latest_version;
    QString changelog;
    QString download_url;
};

// The operations the host offers the interface. Every answer arrives later on the interface
// thread, delivered through `context`: when the context object is gone the answer is dropped.
// An error is a short English phrase; empty means success.
class HostApi
{
public:
    virtual ~HostApi() = default;

    virtual void LoadSettings(QObject *context,
                              std::function<void(const QString &text, const QString &error)> done)
        = 0;
    // The payload is the settings document as UTF-8 text.
    virtual void SaveSettings(const QByteArray &payload, QObject *context,
                              std::function<void(const QString &error)> done)
        = 0;
    virtual void CheckUpdate(QObject *context,
                             std::function<void(const UpdateInfo &info, const QString &error)> done)
        = 0;
    virtual void WindowMinimise() = 0;
    virtual void WindowToggleMaximise() = 0;
    virtual void Quit() = 0;
    // Opens only absolute http and https addresses; anything else is ignored.
    virtual void BrowserOpenURL(const QString &url) = 0;
};

} // namespace Tenuro::Shell
