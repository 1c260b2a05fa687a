#pragma once

#include "shell/hostapi.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <atomic>

namespace Tenuro::Host {

// The host object: the settings file beside the executable, the window operations and
// (later) the update client. Settings calls run on one worker thread, in the order they
// were made, and answer on the interface thread.
class App final : public Shell::HostApi
{
public:
    // settingsDir: the folder that holds the settings file; empty means the executable's folder.
    explicit App(const QString &settingsDir = QString());
    ~App() override;

    void setWindow(QWidget *window) { m_window = window; }
    QString settingsPath(QString *error) const;

    // Start-up hook: runs on a worker thread of its own once the window exists.
    void startup();

    void LoadSettings(QObject *context,
                      std::function<void(const QString &, const QString &)> done) override;
    void SaveSettings(const QByteArray &payload, QObject *context,
                      std::function<void(const QString &)> done) override;
    void CheckUpdate(QObject *context,
                     std::function<void(const Shell::UpdateInfo &, const QString &)> done) override;
    void WindowMinimise() override;
    void WindowToggleMaximise() override;
    void Quit() override;
    void BrowserOpenURL(const QString &url) override;

    // Kept separate so that it can be tested without opening a browser.
    static bool isOpenableUrl(const QString &url);

private:
    QString m_settingsDir;
    QMutex m_settingsLock;
    QThreadPool m_settingsWorker; // one thread: saves reach the file in the order they started
    QByteArray m_normalForm;      // the worker's output buffer, kept between saves
    QPointer<QWidget> m_window;
    std::atomic<bool> m_updateClientReady = false;
};

} // namespace Tenuro::Host
