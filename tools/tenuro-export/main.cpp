// tenuro-export SCHEME.json [--tidy] [--png FILE] [--svg FILE] [--pdf FILE] [--rtf FILE]
//               [--bods FILE]
//               [--scheme FILE] [--source ID] [--target ID]
//               [--company TEXT] [--director TEXT] [--date TEXT]
//
// Writes the documents of the header's "PNG", "PDF" and "Структура на подпись" commands from a
// scheme file, with the same code, for scripts and batch reports; also the scheme itself, as a
// scheme file or as BODS 0.4. The input may be a BODS file; what its import left out is told on
// the error output. Needs no display.

#include <analysis/collect.h>
#include <analysis/declaredshares.h>
#include <canvas/autolayout.h>
#include <canvas/nodefontmetrics.h>
#include <canvas/tidylayout.h>
#include <export/exportcore.h>
#include <export/exportfiles.h>
#include <export/pdfreport.h>
#include <export/rasterrender.h>
#include <export/signrtf.h>
#include <export/svgexport.h>
#include <model/bodswriter.h>
#include <model/scheme.h>
#include <model/schemefile.h>
#include <model/values.h>

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {

constexpr int EXIT_WRITE_FAILED = 1;
constexpr int EXIT_BAD_INPUT = 2;

void printLine(FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int fail(int code, const QString &text)
{
    printLine(stderr, text);
    return code;
}

std::optional<Tenuro::Model::NodeId> parseId(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    return ok ? std::optional<Tenuro::Model::NodeId>(id) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and rasters need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tenuro-export"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TENURO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the scheme's PNG picture, PDF report and RTF signature document."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("scheme"), QStringLiteral("Scheme file (JSON)."));
    const QCommandLineOption pngOption(QStringLiteral("png"), QStringLiteral("PNG picture."),
                                       QStringLiteral("file"));
    const QCommandLineOption svgOption(QStringLiteral("svg"),
                                       QStringLiteral("SVG picture (texts kept as text)."),
                                       QStringLiteral("file"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("PDF report."),
                                       QStringLiteral("file"));
    const QCommandLineOption rtfOption(
        QStringLiteral("rtf"), QStringLiteral("RTF signature document."), QStringLiteral("file"));
    const QCommandLineOption sourceOption(QStringLiteral("source"),
                                          QStringLiteral("Source node id for the chains."),
                                          QStringLiteral("id"));
    const QCommandLineOption targetOption(QStringLiteral("target"),
                                          QStringLiteral("Target node id for the chains."),
                                          QStringLiteral("id"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Company in the document's title."),
                                           QStringLiteral("text"));
    const QCommandLineOption directorOption(
        QStringLiteral("director"), QStringLiteral("Director's name."), QStringLiteral("text"));
    const QCommandLineOption dateOption(
        QStringLiteral("date"), QStringLiteral("Date (default: today)."), QStringLiteral("text"));
    const QCommandLineOption bodsOption(QStringLiteral("bods"),
                                        QStringLiteral("The scheme as BODS 0.4 statements."),
                                        QStringLiteral("file"));
    const QCommandLineOption schemeOption(QStringLiteral("scheme"),
                                          QStringLiteral("The scheme file (JSON)."),
                                          QStringLiteral("file"));
    const QCommandLineOption tidyOption(
        QStringLiteral("tidy"),
        QStringLiteral("Lay the scheme out by ownership levels first (as \"Упорядочить\")."));
    parser.addOptions({pngOption, svgOption, pdfOption, rtfOption, bodsOption, schemeOption,
                       sourceOption, targetOption, companyOption, directorOption, dateOption,
                       tidyOption});
    // Usage faults end like a bad input (2), not like a failed write (1).
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(EXIT_BAD_INPUT, parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(EXIT_BAD_INPUT, parser.helpText());
    Tenuro::Analysis::CalculationRequest request;
    for (const auto &[option, slot] :
         {std::pair{&sourceOption, &request.source}, std::pair{&targetOption, &request.target}}) {
        if (!parser.isSet(*option))
            continue;
        *slot = parseId(parser.value(*option));
        if (!*slot)
            return fail(EXIT_BAD_INPUT,
                        QStringLiteral("Неверный номер узла: ") + parser.value(*option));
    }

    QFile file(positional.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(EXIT_BAD_INPUT,
                    QStringLiteral("Ошибка при загрузке схемы: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    const Tenuro::Model::SchemeFileRead read = Tenuro::Model::readSchemeFile(bytes);
    if (!read.ok)
        return fail(EXIT_BAD_INPUT, QStringLiteral("Ошибка при загрузке схемы: ") + read.reason);

    Tenuro::Model::Scheme scheme;
    // Nodes are laid out with the fonts they are drawn with, as on the canvas.
    scheme.setTextMetrics(&Tenuro::Canvas::NodeFontMetrics::shared());
    scheme.loadDocument(read.document);
    // An imported group has no positions of its own; laid out, it can be read.
    if (read.bods) {
        Tenuro::Canvas::applyTidyLayout(scheme, Tenuro::Canvas::computeTidyLayout(scheme));
        for (const QString &line : Tenuro::Analysis::declaredIndirectLines(scheme, read.summary))
            printLine(stderr, line);
        printLine(stderr, read.summary.text());
    }
    const bool drawn = parser.isSet(pngOption) || parser.isSet(svgOption) || parser.isSet(pdfOption)
                       || parser.isSet(rtfOption);
    if (scheme.nodes().empty() && drawn)
        return fail(EXIT_BAD_INPUT, QStringLiteral("Схема пуста."));
    if (parser.isSet(tidyOption))
        Tenuro::Canvas::applyTidyLayout(scheme, Tenuro::Canvas::computeTidyLayout(scheme));

    using namespace Tenuro::Export;
    int status = 0;
    const auto write = [&](const QString &path, const QByteArray &data, const QString &prefix) {
        const QString error = writeExportFile(path, data);
        if (!error.isEmpty()) {
            printLine(stderr, prefix + error);
            status = EXIT_WRITE_FAILED;
        }
    };

    if (parser.isSet(schemeOption))
        write(parser.value(schemeOption), Tenuro::Model::schemeFileBytes(scheme),
              QStringLiteral("Не удалось сохранить файл: "));
    if (parser.isSet(bodsOption))
        write(parser.value(bodsOption), Tenuro::Model::bodsFileBytes(scheme, QDate::currentDate()),
              QStringLiteral("Не удалось сохранить файл: "));

    const auto picture = [&](const RenderOptions &options) -> std::optional<QByteArray> {
        const std::optional<RenderResult> raster = renderGraphCanvas(scheme, options);
        if (raster && raster->reduced)
            printLine(stderr, reducedRasterNotice(raster->image.size()));
        QByteArray png = raster ? encodePng(raster->image) : QByteArray();
        if (png.isEmpty())
            return std::nullopt;
        return png;
    };
    if (parser.isSet(pngOption)) {
        const std::optional<QByteArray> png = picture(exportRenderOptions());
        if (!png)
            return fail(EXIT_WRITE_FAILED, NO_PICTURE_TEXT);
        write(parser.value(pngOption), *png, WRITE_FAILED_PREFIX);
    }
    if (parser.isSet(svgOption)) {
        const std::optional<QByteArray> svg = buildSchemeSvg(scheme);
        if (!svg || svg->isEmpty())
            return fail(EXIT_WRITE_FAILED, NO_PICTURE_TEXT);
        write(parser.value(svgOption), *svg, WRITE_FAILED_PREFIX);
    }
    if (parser.isSet(pdfOption)) {
        const Tenuro::Analysis::CalculationResult result
            = Tenuro::Analysis::collect(scheme, request);
        const std::optional<PdfReport> report = buildOwnershipReportPdf(scheme, result);
        if (report && report->error.isEmpty())
            write(parser.value(pdfOption), report->bytes, PDF_FAILED_PREFIX);
        else
            return fail(EXIT_WRITE_FAILED,
                        PDF_FAILED_PREFIX + (report ? report->error : QString()));
    }
    if (parser.isSet(rtfOption)) {
        // As the dialog starts: without a company, the chosen target's name when it is one.
        const QString company = parser.isSet(companyOption)
                                    ? parser.value(companyOption)
                                    : defaultSignCompany(scheme, request.target);
        const SignValues values = signDocumentValues(
            company, parser.value(directorOption),
            parser.isSet(dateOption) ? parser.value(dateOption) : defaultSignDate());
        const std::optional<QByteArray> png = picture(signRenderOptions(scheme));
        if (!png)
            return fail(EXIT_WRITE_FAILED, NO_PICTURE_TEXT);
        write(parser.value(rtfOption),
              buildSignRtf(values.company, values.director, values.date, *png), SIGN_FAILED_PREFIX);
    }
    return status;
}
