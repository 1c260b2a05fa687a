// Renders the main window at fixed sizes and themes into PNG files, for looking at the window
// without a display: tenuro-screenshots <output folder>.
#include "shell/editorsession.h"
#include "shell/keyvaluestore.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTextStream>

namespace {

class MemoryStore final : public Tenuro::Shell::KeyValueStore
{
public:
    std::optional<QString> read(const QString &key) const override
    {
        return m_values.contains(key) ? std::optional<QString>(m_values.value(key)) : std::nullopt;
    }
    bool write(const QString &key, const QString &value) override
    {
        m_values.insert(key, value);
        return true;
    }

private:
    QHash<QString, QString> m_values;
};

struct Shot
{
    const char *file;
    const char *theme;
    int width;
    int height;
    bool about;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    const Shot shots[] = {
        {"window-aurora-1440x900.png", "aurora", 1440, 900, false},
        {"window-paper-1440x900.png", "paper", 1440, 900, false},
        {"window-aurora-1000x800-stacked.png", "aurora", 1000, 800, false},
        {"window-midnight-1440x900.png", "midnight", 1440, 900, false},
        {"window-ocean-1440x900.png", "ocean", 1440, 900, false},
        {"window-sunset-1440x900.png", "sunset", 1440, 900, false},
        {"window-forest-1440x900.png", "forest", 1440, 900, false},
        {"about-paper-1440x900.png", "paper", 1440, 900, true},
    };
    QTextStream out(stdout);
    for (const Shot &shot : shots) {
        MemoryStore store;
        Tenuro::Shell::MainWindow window(nullptr, &store);
        window.resize(shot.width, shot.height);
        window.show();
        bool started = false;
        QObject::connect(&window.session(), &Tenuro::Shell::EditorSession::startupFinished,
                         &window, [&started] { started = true; });
        window.start();
        while (!started)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        window.applyAppTheme(QString::fromLatin1(shot.theme));
        if (shot.about)
            window.openAbout();
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(QString::fromLatin1(shot.file));
        if (!window.grab().save(path)) {
            out << "could not write " << path << Qt::endl;
            return 1;
        }
        out << path << Qt::endl;
    }
    return 0;
}
