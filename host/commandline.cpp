#include "commandline.h"

#include <QCommandLineParser>
#include <QDir>

namespace Tenuro::Host {

namespace {

QString helpText()
{
    return QStringLiteral(
        "Использование: tenuro [ФАЙЛ]\n"
        "Tenuro — схемы владения компаний и физлиц с расчётом эффективных долей.\n"
        "\n"
        "  ФАЙЛ           схема (JSON), которая откроется после восстановления сохранённого "
        "состояния\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n");
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &workingDir)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("help"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("version"));
    parser.addOptions({help, version});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("scheme"));
    const bool parsed = parser.parse(arguments);

    CommandLine line;
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        line.output = helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.output = QStringLiteral("tenuro " TENURO_VERSION "\n");
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (!parsed || files.size() > 1) {
        line.action = CommandLine::Action::Fault;
        line.output
            = (parsed ? QStringLiteral("Можно открыть только один файл.") : parser.errorText())
              + QStringLiteral("\nПодробнее: tenuro --help\n");
        return line;
    }
    if (!files.isEmpty() && !files.first().isEmpty())
        line.file = QDir::cleanPath(QDir(workingDir).absoluteFilePath(files.first()));
    return line;
}

} // namespace Tenuro::Host
