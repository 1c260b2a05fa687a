#include "app.h"
#include "hostwindow.h"
#include "instanceguard.h"

#include "shell/mainwindow.h"

#include <QApplication>
#include <QThreadPool>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tenuro"));
    QApplication::setApplicationVersion(QStringLiteral(TENURO_VERSION));

    // Before anything touches the settings file.
    Tenuro::Host::InstanceGuard guard(QCoreApplication::applicationDirPath());
    if (guard.acquire() == Tenuro::Host::InstanceGuard::Outcome::HeldByAnother) {
        std::fputs("Tenuro: already running from this folder\n", stderr);
        Tenuro::Host::InstanceGuard::showAlreadyRunning();
        return application.exec();
    }

    Tenuro::Host::App app;
    Tenuro::Host::HostWindow window;
    auto *ui = new Tenuro::Shell::MainWindow(&app, nullptr, &window);
    window.setContent(ui);
    app.setWindow(&window);

    window.showFirstTime();
    if (!window.windowHandle()) {
        std::fputs("Tenuro: the window cannot be shown\n", stderr);
        return 1;
    }
    QThreadPool::globalInstance()->start([&app] { app.startup(); });
    ui->start();
    return application.exec();
}
