#pragma once

#include <QApplication>

// The one application object of the benchmark process. Every benchmark that needs Qt asks for it
// here, so the first one to run makes a full QApplication (offscreen unless a platform is set)
// that the widget benchmarks can use too.
inline QApplication *benchApplication()
{
    static int argc = 1;
    static char name[] = "tenuro-bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}
