// tenuro-analyze SCHEME.json [--source ID] [--target ID] [--only-persons]
//
// Loads a scheme file (or a BODS file) the way the application opens one and prints the calculation, the
// direct-share conflicts and the risk checks as one JSON object.

#include "analyzereport.h"

#include <analysis/declaredshares.h>

#include <model/jsonwriter.h>
#include <model/scheme.h>
#include <model/schemefile.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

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
                                "[--only-persons]"));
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
    const QStringList args = QCoreApplication::arguments();

    QString path;
    Tenuro::Analysis::CalculationRequest request;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--only-persons") {
            request.onlyPersons = true;
        } else if (arg == u"--source" || arg == u"--target") {
            if (i + 1 >= args.size())
                return usage();
            const std::optional<Tenuro::Model::NodeId> id = parseId(args[++i]);
            if (!id)
                return usage();
            (arg == u"--source" ? request.source : request.target) = id;
        } else if (arg.startsWith(u'-') && arg != u"-") {
            return usage();
        } else if (path.isEmpty()) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.isEmpty())
        return usage();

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
