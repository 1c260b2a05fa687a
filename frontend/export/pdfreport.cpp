#include "pdfreport.h"

#include "rasterrender.h"
#include "reportlines.h"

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

QRectF schemePlacement(double pageW, double pageH, double cw, double ch)
{
    const double f = std::min((pageW - 10) / (cw / 2), (pageH - 10) / (ch / 2));
    const double dw = cw / 2 * f;
    const double dh = ch / 2 * f;
    return QRectF((pageW - dw) / 2, (pageH - dh) / 2, dw, dh);
}

double pdfSchemeScale(const QRectF &region, double scale)
{
    if (region.width() <= 0 || region.height() <= 0)
        return scale;
    // The drawn width in mm does not depend on the scale.
    const double drawnW = schemePlacement(297, 210, region.width(), region.height()).width();
    const double dpiScale = drawnW / 25.4 * PDF_SCHEME_DPI / region.width();
    return std::min(scale, dpiScale);
}

QString writeOwnershipReportPdf(QIODevice *out, const QImage &scheme,
                                const QList<ReportPage> &pages)
{
    QPdfWriter writer(out);
    writer.setCreator(QStringLiteral("Tenuro"));
    writer.setTitle(QStringLiteral("Структура владения"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("не удалось начать документ PDF");
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);

    const QRectF page = writer.pageLayout().fullRect(QPageLayout::Millimeter);
    const double mmX = writer.width() / page.width();
    const double mmY = writer.height() / page.height();
    const QRectF placed
        = schemePlacement(page.width(), page.height(), scheme.width(), scheme.height());
    // Lossless, as a PNG would be: JPEG blurs the thin lines and small type of a scheme. The page
    // is white, so an opaque picture needs no soft mask.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(
        QRectF(placed.x() * mmX, placed.y() * mmY, placed.width() * mmX, placed.height() * mmY),
        scheme.convertToFormat(QImage::Format_RGB32));

    for (const ReportPage &text : pages) {
        writer.setPageOrientation(QPageLayout::Portrait);
        if (!writer.newPage()) {
            painter.end();
            return QStringLiteral("не удалось добавить страницу");
        }
        // The device changed its shape: map page units onto the whole new page.
        painter.resetTransform();
        painter.setViewport(0, 0, writer.width(), writer.height());
        painter.setWindow(0, 0, writer.width(), writer.height());
        painter.scale(writer.width() / PAGE_W, writer.height() / PAGE_H);
        paintReportPage(painter, text);
    }
    if (!painter.end())
        return QStringLiteral("не удалось завершить документ PDF");
    return {};
}

std::optional<PdfReport> buildOwnershipReportPdf(const Model::Scheme &scheme,
                                                 const Analysis::CalculationResult &result)
{
    if (scheme.nodes().empty())
        return std::nullopt;
    RenderOptions options = exportRenderOptions();
    if (const std::optional<QRectF> region = exportBounds(scheme, options.pad))
        options.scale = pdfSchemeScale(*region, options.scale);
    const std::optional<RenderResult> raster = renderGraphCanvas(scheme, options);
    PdfReport report;
    if (!raster)
        return std::nullopt;
    if (raster->image.isNull()) {
        report.error = QStringLiteral("не удалось построить изображение схемы");
        return report;
    }
    report.reduced = raster->reduced;
    report.schemePixels = raster->image.size();
    const QList<ReportPage> pages = layoutReportPages(buildOwnershipReportLines(scheme, result));
    QBuffer buffer(&report.bytes);
    buffer.open(QIODevice::WriteOnly);
    report.error = writeOwnershipReportPdf(&buffer, raster->image, pages);
    if (!report.error.isEmpty()) {
        qCCritical(lcRaster).noquote() << "PDF report failed:" << report.error;
        report.bytes.clear();
    }
    return report;
}

} // namespace Tenuro::Export
