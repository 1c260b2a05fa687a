#pragma once

#include "reportlayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QIODevice;

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Analysis {
struct CalculationResult;
}

namespace Tenuro::Export {

// What the report's first page says it is about, and when it was made.
struct ReportTitle
{
    QString target; // names as the calculation reports them; empty when not chosen
    QString source;
    QDateTime made;
};
ReportTitle reportTitle(const Analysis::CalculationResult &result, const QDateTime &made);
// The document's title (PDF metadata): names the target when one is chosen.
QString reportDocumentTitle(const ReportTitle &title);

// Where a picture of cw × ch goes on a page of W × H: the largest size with its proportions
// within W − 10 by H − 10, centred.
QRectF schemePlacement(double pageW, double pageH, double cw, double ch);

// Writes the report: the first page (A4 landscape) with the title block and the scheme drawn
// as vectors, then the A4 portrait text pages. Returns an empty string on success, else the
// failure.
QString writeOwnershipReportPdf(QIODevice *out, const Model::Scheme &scheme,
                                const ReportTitle &title, const QList<ReportPage> &pages);

// Everything the "PDF" command produces from the scheme and the calculation, as the file's
// bytes; error describes a failure. Nothing when the scheme has no nodes.
struct PdfReport
{
    QByteArray bytes;
    QString error;
};
std::optional<PdfReport> buildOwnershipReportPdf(const Model::Scheme &scheme,
                                                 const Analysis::CalculationResult &result,
                                                 const QDateTime &made
                                                 = QDateTime::currentDateTime());

} // namespace Tenuro::Export
