#include "commandline.h"

#include <QProcess>
#include <QTest>

using Tenuro::Host::CommandLine;
using Tenuro::Host::parseCommandLine;

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void unknownOptionEndsWithAReason();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");

    const int run = int(CommandLine::Action::Run), help = int(CommandLine::Action::Help),
              version = int(CommandLine::Action::Version), fault = int(CommandLine::Action::Fault);
    QTest::newRow("nothing") << QStringList{} << run << QString();
    QTest::newRow("relative file") << QStringList{QStringLiteral("схемы/группа.json")} << run
                                   << QStringLiteral("/home/юрист/схемы/группа.json");
    QTest::newRow("absolute file with dots")
        << QStringList{QStringLiteral("/srv/a/../b/scheme.json")} << run
        << QStringLiteral("/srv/b/scheme.json");
    QTest::newRow("file after --") << QStringList{QStringLiteral("--"), QStringLiteral("-x.json")}
                                   << run << QStringLiteral("/home/юрист/-x.json");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help << QString();
    QTest::newRow("-h with a file")
        << QStringList{QStringLiteral("a.json"), QStringLiteral("-h")} << help << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version << QString();
    // Before the window system has taken its own options out, they must not hide the answer.
    QTest::newRow("--version after a window system option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                       QStringLiteral("--version")}
        << version << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--tidy")} << fault << QString();
    QTest::newRow("two files") << QStringList{QStringLiteral("a.json"), QStringLiteral("b.json")}
                               << fault << QString();
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);

    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("tenuro")} + arguments,
                                              QStringLiteral("/home/юрист"));
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.file, file);
    if (line.action != CommandLine::Action::Run)
        QVERIFY(!line.output.isEmpty());
}

void tst_CommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");

    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringLiteral("tenuro " TENURO_VERSION "\n");
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QStringLiteral("Использование: tenuro [ФАЙЛ]\n");
}

void tst_CommandLine::answersWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);

    // The X11 platform without a display would abort the program if it were started.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TENURO_APP_PATH), {option});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(out.startsWith(expected), qPrintable(out));
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

void tst_CommandLine::unknownOptionEndsWithAReason()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TENURO_APP_PATH), {QStringLiteral("--no-such-option")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("no-such-option"))
                 && said.contains(QStringLiteral("tenuro --help")),
             qPrintable(said));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
