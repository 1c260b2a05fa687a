// tenuro-analyze SCHEME.json [--source ID] [--target ID] [--only-persons] [--threshold PCT]
//
// Loads a scheme file (or a BODS file) the way the application opens one and prints the
// calculation (with its breakdown and the target's beneficial owners, a person counting from a
// share strictly above PCT, 25 by default), the direct-share conflicts and the risk checks as one
// JSON object.

#include "analyzereport.h"

#include <analysis/declaredshares.h>

#include <model/jsonwriter.h>
#include <model/scheme.h>
#include <model/schemefile.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

constexpr int EXIT_BAD_INPUT = 2;

void printLine(FILE *stream, const QByteArray &utf8)
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int usage()
{
    printLine(stderr,
              QByteArrayLiteral("usage: tenuro-analyze SCHEME.json [--source ID] [--target ID] "
                                "[--only-persons] [--threshold PCT]"));
    return EXIT_BAD_INPUT;
}

int loadFailure(const QString &reason)
{
    printLine(stderr, QStringLiteral("Ошибка при загрузке схемы: %1").arg(reason).toUtf8());
    return EXIT_BAD_INPUT;
}

std::optional<Tenuro::Model::NodeId> parseId(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Tenuro::Model::NodeId(id);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption sourceOption(QStringLiteral("source"), QString(),
                                          QStringLiteral("id"));
    const QCommandLineOption targetOption(QStringLiteral("target"), QString(),
                                          QStringLiteral("id"));
    const QCommandLineOption onlyPersonsOption(QStringLiteral("only-persons"));
    const QCommandLineOption thresholdOption(QStringLiteral("threshold"), QString(),
                                             QStringLiteral("percent"));
    const QCommandLineOption versionOption(QStringLiteral("version"));
    const QCommandLineOption helpOption(QStringLiteral("help"));
    parser.addOptions({sourceOption, targetOption, onlyPersonsOption, thresholdOption,
                       versionOption, helpOption});
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(versionOption)) {
        printLine(stdout, QByteArrayLiteral("tenuro-analyze " TENURO_VERSION));
        return 0;
    }
    if (parsed && parser.isSet(helpOption)) {
        printLine(stdout, QByteArrayLiteral("usage: tenuro-analyze SCHEME.json [--source ID] "
                                            "[--target ID] [--only-persons]"));
        return 0;
    }
    if (!parsed || parser.positionalArguments().size() != 1)
        return usage();
    const QString path = parser.positionalArguments().first();
    // "--" never ended the options here: like any other dash argument it is a usage fault.
    if (QCoreApplication::arguments().contains(QStringLiteral("--")))
        return usage();

    Tenuro::Analysis::CalculationRequest request;
    request.onlyPersons = parser.isSet(onlyPersonsOption);
    if (parser.isSet(thresholdOption)) {
        bool ok = false;
        const double threshold = parser.value(thresholdOption).toDouble(&ok);
        if (!ok || !(threshold >= 0 && threshold <= 100))
            return usage();
        request.threshold = threshold;
    }
    for (const auto &[option, slot] :
         {std::pair{&sourceOption, &request.source}, std::pair{&targetOption, &request.target}}) {
        if (!parser.isSet(*option))
            continue;
        *slot = parseId(parser.value(*option));
        if (!*slot)
            return usage();
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return loadFailure(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return loadFailure(file.errorString());
    const Tenuro::Model::SchemeFileRead read = Tenuro::Model::readSchemeFile(bytes);
    if (!read.ok)
        return loadFailure(read.reason);

    Tenuro::Model::Scheme scheme;
    scheme.loadDocument(read.document);
    if (read.bods) {
        for (const QString &line : Tenuro::Analysis::declaredIndirectLines(scheme, read.summary))
            printLine(stderr, line.toUtf8());
        printLine(stderr, read.summary.text().toUtf8());
    }
    const std::string out
        = Tenuro::Model::writeCompactJson(Tenuro::Analysis::analyzeReport(scheme, request));
    printLine(stdout, QByteArray(out.data(), qsizetype(out.size())));
    return 0;
}
