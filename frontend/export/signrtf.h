#pragma once

#include <QByteArray>
#include <QDate>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace Tenuro::Export {

// Per-user store keys of the remembered signature fields.
inline const QString SIGN_CO_KEY = QStringLiteral("tenuro-sign-company");
inline const QString SIGN_DIR_KEY = QStringLiteral("tenuro-sign-director");
inline const QString SIGN_DATE_KEY = QStringLiteral("tenuro-sign-date");

// The A4 landscape page's printable area between the margins, twips.
constexpr int RTF_PRINTABLE_W = 16838 - 2 * 850;
constexpr int RTF_PRINTABLE_H = 11906 - 567 - 850;
// What the picture may take of it: the whole width, and the height the one-line title and the
// signature table leave (title 14 pt with 12 pt after it, four 12 pt lines, the signature row
// of 1 cm, and room for the word processors' own line heights, which LibreOffice sets larger
// than Word).
constexpr int RTF_MAX_GOAL_W = RTF_PRINTABLE_W;
constexpr int RTF_MAX_GOAL_H = 7000;
// A title line the page width holds, in characters, and the height of each further line.
constexpr int RTF_TITLE_LINE_CHARS = 90;
constexpr int RTF_TITLE_LINE_H = 345;
// The signature row's height: room to sign.
constexpr int RTF_SIGN_ROW_H = 567;
// Pixels beyond this density never reach the paper and only cost encoding time and file size.
constexpr double RTF_PICTURE_DPI = 300;

// The raster scale for the document's picture of a region of `region` scheme units: the
// exports' scale, or less where the picture would be denser than RTF_PICTURE_DPI at its size
// on the page.
double signRasterScale(QSizeF region, double scale);

// The text without the control characters U+0000–U+0008, U+000B, U+000C, U+000E–U+001F.
QString stripCtrl(const QString &text);
// RTF escaping per UTF-16 code unit: \ { } escaped, ASCII as is, others as \uN? (N signed).
QByteArray rtfUnicode(const QString &text);
// Width and height from the PNG header; 1 × 1 for data that is not a PNG.
QSize pngDims(const QByteArray &png);
// The display size in twips: 15 per pixel, reduced with the proportions kept to fit within
// RTF_MAX_GOAL_W by maxHeight.
QSize rtfGoalSize(QSize pixels, int maxHeight = RTF_MAX_GOAL_H);
// The title: the company in angle quotes, unless its name already carries quotation marks.
QString signTitle(const QString &company);
// Lower-case hexadecimal digits, CR LF after every 64th byte.
QByteArray pngToRtfHex(const QByteArray &png);
// The document, on one A4 landscape page: title, picture, then a table within the margins with
// the director's name, a signature line with "М.П." under it, and the date.
QByteArray buildSignRtf(const QString &company, const QString &director, const QString &date,
                        const QByteArray &png);

// dd.MM.yyyy.
QString defaultSignDate(const QDate &today = QDate::currentDate());

// The values the document uses for what was typed: trimmed, control characters removed, with
// "Компания" and the em dash for empty fields.
struct SignValues
{
    QString company;
    QString director;
    QString date;
};
SignValues signDocumentValues(const QString &company, const QString &director, const QString &date);

// "struktura-vladeniya-{safe}.rtf": the company's first 48 characters, / \ ? % * : | " < >
// replaced by underscores.
QString signFileName(const QString &company);

} // namespace Tenuro::Export
