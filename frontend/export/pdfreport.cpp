#include "pdfreport.h"

#include "rasterrender.h"
#include "reportlines.h"
#include "reporttitlepage.h"

#include <analysis/calculationresult.h>
#include <model/scheme.h>

#include <QBuffer>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace Tenuro::Export {

Q_DECLARE_LOGGING_CATEGORY(lcRaster)

namespace {

// Page units onto the whole current page of the writer, whatever its orientation.
void mapPageUnits(QPainter &painter, const QPdfWriter &writer, double pageW, double pageH)
{
    painter.resetTransform();
    painter.setViewport(0, 0, writer.width(), writer.height());
    painter.setWindow(0, 0, writer.width(), writer.height());
    painter.scale(writer.width() / pageW, writer.height() / pageH);
}

} // namespace

ReportTitle reportTitle(const Analysis::CalculationResult &result, const QDateTime &made)
{
    ReportTitle title;
    if (result.t)
        title.target = result.tName;
    if (result.s)
        title.source = result.sName;
    title.made = made;
    return title;
}

QString reportDocumentTitle(const ReportTitle &title)
{
    if (title.target.isEmpty())
        return QStringLiteral("Структура владения");
    return QStringLiteral("Структура владения «%1»").arg(title.target);
}

QRectF schemePlacement(double pageW, double pageH, double cw, double ch)
{
    const double f = std::min((pageW - 10) / (cw / 2), (pageH - 10) / (ch / 2));
    const double dw = cw / 2 * f;
    const double dh = ch / 2 * f;
    return QRectF((pageW - dw) / 2, (pageH - dh) / 2, dw, dh);
}

QString writeOwnershipReportPdf(QIODevice *out, const Model::Scheme &scheme,
                                const ReportTitle &title, const QList<ReportPage> &pages)
{
    QPdfWriter writer(out);
    writer.setCreator(QStringLiteral("Tenuro"));
    writer.setTitle(reportDocumentTitle(title));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("не удалось начать документ PDF");
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const std::vector<ExportEdge> edges = exportEdges(scheme);
    const QRectF region = exportRegion(scheme, edges, exportRenderOptions().pad).value_or(QRectF());
    const int count = int(pages.size()) + 1;
    mapPageUnits(painter, writer, TITLE_PAGE_W, TITLE_PAGE_H);
    paintReportTitlePage(painter, title, pageNumberText(1, count), scheme, edges, region);

    for (const ReportPage &text : pages) {
        writer.setPageOrientation(QPageLayout::Portrait);
        if (!writer.newPage()) {
            painter.end();
            return QStringLiteral("не удалось добавить страницу");
        }
        // The device changed its shape: map page units onto the whole new page.
        mapPageUnits(painter, writer, PAGE_W, PAGE_H);
        paintReportPage(painter, text);
    }
    if (!painter.end())
        return QStringLiteral("не удалось завершить документ PDF");
    return {};
}

std::optional<PdfReport> buildOwnershipReportPdf(const Model::Scheme &scheme,
                                                 const Analysis::CalculationResult &result,
                                                 const QDateTime &made)
{
    if (scheme.nodes().empty())
        return std::nullopt;
    PdfReport report;
    const QList<ReportPage> pages = layoutReportPages(buildOwnershipReportLines(scheme, result), 1);
    QBuffer buffer(&report.bytes);
    buffer.open(QIODevice::WriteOnly);
    report.error = writeOwnershipReportPdf(&buffer, scheme, reportTitle(result, made), pages);
    if (!report.error.isEmpty()) {
        qCCritical(lcRaster).noquote() << "PDF report failed:" << report.error;
        report.bytes.clear();
    }
    return report;
}

} // namespace Tenuro::Export
