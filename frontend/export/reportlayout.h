#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>

class QPainter;

namespace Tenuro::Export {

// Text pages of the report, in page units: A4 at 96 units per inch.
constexpr double PAGE_W = 794;
constexpr double PAGE_H = 1123;
constexpr double PAGE_MARGIN = 48;
constexpr double BODY_W = PAGE_W - 2 * PAGE_MARGIN;
constexpr double ROW_H = 18;
constexpr double LINE_GAP = 6;
constexpr double FIRST_BASELINE = 84;
constexpr double HEADER_BASELINE = 56;
constexpr double BOTTOM_LIMIT = PAGE_H - PAGE_MARGIN;
constexpr double PAGE_HOLDS_TEXT_Y = PAGE_MARGIN + 50;
// Page numbers end at the right margin.
constexpr double PAGE_NUMBER_RIGHT = PAGE_W - PAGE_MARGIN;

enum class ReportText {
    Heading,    // the running heading of a text page
    PageNumber, // "стр. N из M"
    Body,
    Section, // a section's heading line in the body, bold
    Title,   // the report's title on its first page
};

// The report's fonts: the bundled node face (a system face only for characters it lacks, such
// as the arrow), measured and drawn through the same QFont so that rows break the same on the
// PDF page and on a raster.
class ReportFonts
{
public:
    static const ReportFonts &shared();

    const QFont &font(ReportText role) const;
    QColor color(ReportText role) const;
    double bodyWidth(const QString &text) const;
    double width(ReportText role, const QString &text) const;

private:
    ReportFonts();

    QFont m_heading;
    QFont m_number;
    QFont m_body;
    QFont m_section;
    QFont m_title;
    QFontMetricsF m_bodyMetrics;
};

// One drawn row of a page; origin is the start of its baseline, page units.
struct ReportRow
{
    ReportText role = ReportText::Body;
    QString text;
    QPointF origin;
};

struct ReportPage
{
    QList<ReportRow> rows;
};

// A report line broken into rows of at most maxWidth in the body font (or the role's): words
// joined by single spaces, a word wider than the limit alone on its row. No words, no rows.
QStringList wrapReportLine(const QString &line, double maxWidth,
                           ReportText role = ReportText::Body);

// "стр. N из M".
QString pageNumberText(int number, int count);

// Draws the wrapped line with baselines y, y + lineHeight, …; returns rows × lineHeight.
double drawTextBlock(QPainter &painter, const QString &text, double x, double y, double maxWidth,
                     double lineHeight, const QColor &color, const QFont &font);

// The report laid out on text pages, every line on some page; the pages are numbered after
// `pagesBefore` pages of the same document (the scheme page). Section headings are bold.
QList<ReportPage> layoutReportPages(const QStringList &lines, int pagesBefore = 0);

// The page as text on a painter whose coordinates are page units (white page, then the rows).
void paintReportPage(QPainter &painter, const ReportPage &page);

// The pages as rasters of 794 × 1123 units at scale 2: previews and tests.
QList<QImage> makeReportTextCanvases(const QStringList &lines);

} // namespace Tenuro::Export
