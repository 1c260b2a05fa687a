#pragma once

#include "rasterrender.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Export {

struct ReportTitle;

// The report's first page, A4 landscape at 96 units per inch.
constexpr double TITLE_PAGE_W = 1123;
constexpr double TITLE_PAGE_H = 794;

// Paints the first page on a painter whose coordinates are its page units: the title block
// (title, target, source, date and time, legend of link looks and marks), the page number and,
// below them, the scheme as vectors through the shared painters, as large as fits.
void paintReportTitlePage(QPainter &painter, const ReportTitle &title, const QString &pageNumber,
                          const Model::Scheme &scheme, const std::vector<ExportEdge> &edges,
                          const QRectF &region);

// The rectangle of the first page (page units) left for the scheme under the title block.
QRectF titlePageSchemeArea(const ReportTitle &title);

} // namespace Tenuro::Export
