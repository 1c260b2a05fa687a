#pragma once

#include "reportlayout.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QIODevice;

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Analysis {
struct CalculationResult;
}

namespace Tenuro::Export {

// The scheme picture prints at no more than this many pixels per inch on its landscape page;
// a larger scheme is rendered at a smaller scale instead of filling the file with pixels the
// printer cannot show.
constexpr double PDF_SCHEME_DPI = 300;

// Where the picture of cw × ch pixels goes on a page of W × H mm: the largest size with its
// proportions within W − 10 by H − 10, centred.
QRectF schemePlacement(double pageW, double pageH, double cw, double ch);

// The raster scale for the report's scheme page: the exports' 2.2, or less where that would
// exceed PDF_SCHEME_DPI on the page.
double pdfSchemeScale(const QRectF &region, double scale);

// Writes the report: the scheme picture on an A4 landscape page, then one A4 portrait page of
// real text per text page. Returns an empty string on success, else the failure.
QString writeOwnershipReportPdf(QIODevice *out, const QImage &scheme,
                                const QList<ReportPage> &pages);

// Everything the "PDF" command produces from the scheme and the calculation, as the file's
// bytes; error describes a failure. Nothing when the scheme has no nodes.
struct PdfReport
{
    QByteArray bytes;
    QString error;
    bool reduced = false;
    QSize schemePixels;
};
std::optional<PdfReport> buildOwnershipReportPdf(const Model::Scheme &scheme,
                                                 const Analysis::CalculationResult &result);

} // namespace Tenuro::Export
