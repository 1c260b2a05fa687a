#include "app.h"

#include "settingsfile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMetaObject>
#include <QMutexLocker>
#include <QUrl>

namespace Tenuro::Host {

App::App(const QString &settingsDir)
    : m_settingsDir(settingsDir)
{
    m_settingsWorker.setMaxThreadCount(1);
    m_settingsWorker.setExpiryTimeout(-1);
}

App::~App()
{
    m_settingsWorker.waitForDone();
}

QString App::settingsPath(QString *error) const
{
    const QString dir
        = m_settingsDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_settingsDir;
    if (dir.isEmpty()) {
        *error = QStringLiteral("cannot find the executable's path");
        return QString();
    }
    return QDir(dir).filePath(SETTINGS_FILE_NAME);
}

void App::startup()
{
    // The update client arrives with the update check; until then CheckUpdate reports that
    // there is no client.
}

void App::LoadSettings(QObject *context, std::function<void(const QString &, const QString &)> done)
{
    QPointer<QObject> guard(context);
    m_settingsWorker.start([this, guard, done = std::move(done)] {
        SettingsRead read;
        const QString path = settingsPath(&read.error);
        if (read.error.isEmpty()) {
            QMutexLocker lock(&m_settingsLock);
            read = readSettingsFile(path);
        }
        if (guard)
            QMetaObject::invokeMethod(
                guard, [done, read] { done(read.text, read.error); }, Qt::QueuedConnection);
    });
}

void App::SaveSettings(const QByteArray &payload, QObject *context,
                       std::function<void(const QString &)> done)
{
    QPointer<QObject> guard(context);
    m_settingsWorker.start([this, payload, guard, done = std::move(done)] {
        QByteArray &bytes = m_normalForm; // only this worker's one thread touches it
        QString error = normaliseSettingsPayload(payload, &bytes);
        QString path;
        if (error.isEmpty())
            path = settingsPath(&error);
        if (error.isEmpty()) {
            QMutexLocker lock(&m_settingsLock);
            error = writeSettingsFile(path, bytes);
        }
        if (guard)
            QMetaObject::invokeMethod(
                guard, [done, error] { done(error); }, Qt::QueuedConnection);
    });
}

void App::CheckUpdate(QObject *context,
                      std::function<void(const Shell::UpdateInfo &, const QString &)> done)
{
    QPointer<QObject> guard(context);
    const QString error = QStringLiteral("update client not ready");
    if (guard)
        QMetaObject::invokeMethod(
            guard, [done, error] { done(Shell::UpdateInfo{}, error); }, Qt::QueuedConnection);
}

void App::WindowMinimise()
{
    if (m_window)
        m_window->showMinimized();
}

void App::WindowToggleMaximise()
{
    if (!m_window)
        return;
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void App::Quit()
{
    QCoreApplication::exit(0);
}

bool App::isOpenableUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

void App::BrowserOpenURL(const QString &url)
{
    if (isOpenableUrl(url))
        QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

} // namespace Tenuro::Host
