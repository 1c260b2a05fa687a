#include "fakehost.h"

#include "app.h"
#include "instanceguard.h"
#include "settingsfile.h"

#include "model/json.h"
#include "panels/confirmlayer.h"
#include "panels/dialoglayer.h"
#include "shell/editorsession.h"
#include "shell/mainwindow.h"
#include "shell/statsstrip.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

using namespace Tenuro;

namespace {

const QByteArray STORED
    = R"({"theme":"paper","graph":{"nodes":[{"id":1,"name":"Альфа"}],"edges":[],"nextId":2},"snapGridEnabled":false,"src":"","dst":"","onlyPersons":false})";

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readRaw(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString userStorePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tenuro"),
                     QStringLiteral("Tenuro"))
        .fileName();
}

// Fails writes beyond `bytes` the way a full disk does (with "File too large") while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

// One run of the program's window over the settings folder, with the real per-user store
// unless another is given.
struct Run
{
    explicit Run(Shell::HostApi *host, Shell::KeyValueStore *store = nullptr)
        : ui(host, store)
    {
        ui.resize(1280, 800);
        ui.show();
        QSignalSpy finished(&ui.session(), &Shell::EditorSession::startupFinished);
        ui.start();
        if (!finished.wait(5000))
            qFatal("start-up did not finish");
    }
    bool save()
    {
        QSignalSpy saved(&ui.session(), &Shell::EditorSession::saveFinished);
        ui.session().persistSettingsNow();
        return saved.wait(5000) && saved.first().first().toBool();
    }
    Shell::MainWindow ui;
};

} // namespace

class tst_SafeKeeping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unusableSettingsFileIsKept_data();
    void unusableSettingsFileIsKept();
    void fileThatCannotBeCopiedIsNotReplaced();
    void changeToAReadOnlyFileSurvivesARestart();
    void unwritableUserStoreShowsOff();
    void fullDiskIsNotStored();
    void oneCopyPerFolder();
};

void tst_SafeKeeping::init()
{
    // The per-user store is the real one, in the test's own configuration folder.
    QFile::remove(userStorePath());
}

void tst_SafeKeeping::unusableSettingsFileIsKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut short") << STORED.left(70);
    QTest::newRow("scheme refused by the loader")
        << QByteArray(R"({"theme":"ocean","graph":{"nodes":[{"id":1},null]},"src":"1"})");
    QTest::newRow("invalid UTF-8 and no JSON") << QByteArray("\xff\xfe\x00garbage", 10);
}

void tst_SafeKeeping::unusableSettingsFileIsKept()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString settings = dir.filePath(Host::SETTINGS_FILE_NAME);
    writeRaw(settings, bytes);

    Host::App app(dir.path());
    {
        Run run(&app);
        QCOMPARE(run.ui.statsStrip()->autosaveText(), QStringLiteral("Off"));
        Panels::ConfirmLayer *layer = run.ui.dialogs().confirmLayer();
        QTRY_VERIFY(layer->isVisible());

        const QStringList copies
            = QDir(dir.path())
                  .entryList({QStringLiteral("tenuro_settings.*")}, QDir::Files)
                  .filter(QStringLiteral("unreadable"));
        QCOMPARE(copies.size(), 1);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^tenuro_settings\\.unreadable-\\d{8}-\\d{6}\\.json$"))
                     .match(copies.first())
                     .hasMatch(),
                 qPrintable(copies.first()));
        QCOMPARE(readRaw(dir.filePath(copies.first())), bytes);
        QVERIFY2(layer->textLabel()->text().contains(copies.first()),
                 qPrintable(layer->textLabel()->text()));
        QCOMPARE(layer->textLabel()->textFormat(), Qt::PlainText);

        // The next save writes the normal settings file and leaves the copy alone.
        run.ui.session().setThemeKey(QStringLiteral("midnight"));
        QVERIFY(run.save());
        const Model::JsonParseResult saved = Model::parseJson(readRaw(settings));
        QVERIFY(saved.ok);
        QCOMPARE(saved.value.at("theme").get<std::string>(), std::string("midnight"));
        QCOMPARE(readRaw(dir.filePath(copies.first())), bytes);
    }

    // A readable file is not copied again and nothing is said.
    Run again(&app);
    QVERIFY(!again.ui.dialogs().confirmLayer()->isVisible());
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*unreadable*")}).size(), 1);
}

void tst_SafeKeeping::fileThatCannotBeCopiedIsNotReplaced()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(Host::SETTINGS_FILE_NAME);
    const QByteArray bytes = "{\"theme\":\"paper\",\"x\":\"" + QByteArray(40 * 1024, 'a');
    writeRaw(settings, bytes);

    Host::App app(dir.path());
    app.setSpareDir(dir.filePath(QStringLiteral("spare")));
    auto limit = std::make_unique<FileSizeLimit>(16 * 1024); // every copy fails
    Run run(&app);
    QTRY_VERIFY(run.ui.dialogs().confirmLayer()->isVisible());
    limit.reset();
    QVERIFY(run.ui.dialogs().confirmLayer()->textLabel()->text().contains(u"нетронутым"));

    // Saves go to the per-user store and the file stays as it was.
    run.ui.session().setThemeKey(QStringLiteral("midnight"));
    QVERIFY(run.save());
    QCOMPARE(run.ui.statsStrip()->autosaveText(), QStringLiteral("On"));
    QCOMPARE(readRaw(settings), bytes);
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*unreadable*")}).isEmpty());
}

void tst_SafeKeeping::changeToAReadOnlyFileSurvivesARestart()
{
    QTemporaryDir dir, otherCopy;
    const QString settings = dir.filePath(Host::SETTINGS_FILE_NAME);
    QVERIFY(Host::writeSettingsFile(settings, STORED).isEmpty());
    QVERIFY(Host::writeSettingsFile(otherCopy.filePath(Host::SETTINGS_FILE_NAME),
                                    R"({"theme":"ocean"})")
                .isEmpty());
    QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    const QByteArray before = readRaw(settings);
    {
        Host::App app(dir.path());
        Run run(&app);
        QCOMPARE(run.ui.session().themeKey(), QStringLiteral("paper"));
        run.ui.session().setThemeKey(QStringLiteral("forest"));
        QVERIFY(run.save()); // into the per-user store
        QCOMPARE(run.ui.statsStrip()->autosaveText(), QStringLiteral("On"));
    }
    QCOMPARE(readRaw(settings), before);
    {
        Host::App app(dir.path());
        Run run(&app);
        QCOMPARE(run.ui.session().themeKey(), QStringLiteral("forest"));
        QCOMPARE(run.ui.session().scheme().nodes().size(), size_t(1));

        // Once the file takes saves again, it is the newest state and wins.
        QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        run.ui.session().setThemeKey(QStringLiteral("sunset"));
        QVERIFY(run.save());
    }
    {
        Host::App app(dir.path());
        Run run(&app);
        QCOMPARE(run.ui.session().themeKey(), QStringLiteral("sunset"));
    }

    // The store's entry stands in for its own settings file only, not another copy's.
    Host::App app(otherCopy.path());
    Run run(&app);
    QCOMPARE(run.ui.session().themeKey(), QStringLiteral("ocean"));
}

void tst_SafeKeeping::unwritableUserStoreShowsOff()
{
    // A folder where the store's file should be: nothing can be written there.
    QVERIFY(QDir().mkpath(userStorePath()));
    FakeHost host;
    host.stored = QString::fromUtf8(STORED);
    host.saveError = QStringLiteral("disk full");
    {
        Run run(&host);
        QCOMPARE(run.ui.statsStrip()->autosaveText(), QStringLiteral("On"));
        run.ui.session().setThemeKey(QStringLiteral("forest"));
        QVERIFY(!run.save());
        QCOMPARE(run.ui.statsStrip()->autosaveText(), QStringLiteral("Off"));
    }
    QVERIFY(QDir(userStorePath()).removeRecursively());
}

void tst_SafeKeeping::fullDiskIsNotStored()
{
    // A file size limit fails writes the way a full disk does, with the system's own reason.
    QTemporaryDir dir;
    const QString settings = dir.filePath(Host::SETTINGS_FILE_NAME);
    const QByteArray big = "\"" + QByteArray(64 * 1024, 'x') + "\"";
    QString fileError;
    bool stored = true;
    {
        FileSizeLimit limit(16 * 1024);
        fileError = Host::writeSettingsFile(settings, big);
        Shell::UserSettingsStore store;
        stored = store.write(Shell::SETTINGS_FALLBACK_KEY, QString::fromLatin1(big));
    }

    QCOMPARE(fileError, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QVERIFY(!QFile::exists(settings));
    QVERIFY(!stored);
}

void tst_SafeKeeping::oneCopyPerFolder()
{
    QTemporaryDir dir;
    auto first = std::make_unique<Host::InstanceGuard>(dir.path());
    QCOMPARE(first->acquire(), Host::InstanceGuard::Outcome::Acquired);
    Host::InstanceGuard second(dir.path());
    QCOMPARE(second.acquire(), Host::InstanceGuard::Outcome::HeldByAnother);

    QMessageBox *box = Host::InstanceGuard::showAlreadyRunning();
    QVERIFY(box->isVisible());
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(box->text().contains(u"уже запущен из этой папки"));
    delete box;

    // Free again once the first copy has ended.
    first.reset();
    Host::InstanceGuard third(dir.path());
    QCOMPARE(third.acquire(), Host::InstanceGuard::Outcome::Acquired);
}

QTEST_MAIN(tst_SafeKeeping)
#include "tst_safekeeping.moc"
