#pragma once

#include <QByteArray>
#include <QDate>
#include <QSize>
#include <QString>

namespace Tenuro::Export {

// Per-user store keys of the remembered signature fields.
inline const QString SIGN_CO_KEY = QStringLiteral("tenuro-sign-company");
inline const QString SIGN_DIR_KEY = QStringLiteral("tenuro-sign-director");
inline const QString SIGN_DATE_KEY = QStringLiteral("tenuro-sign-date");

// Picture width above which the goal size is scaled down, twips.
constexpr int RTF_MAX_GOAL_W = 11000;
// The picture prints at most 11000 twips wide; pixels beyond this density never reach the paper
// and only cost encoding time and file size.
constexpr double RTF_PICTURE_DPI = 300;

// The raster scale for the document's picture: the exports' scale, or less where the picture
// would be wider than RTF_PICTURE_DPI at the largest goal width.
double signRasterScale(double regionWidth, double scale);

// The text without the control characters U+0000–U+0008, U+000B, U+000C, U+000E–U+001F.
QString stripCtrl(const QString &text);
// RTF escaping per UTF-16 code unit: \ { } escaped, ASCII as is, others as \uN? (N signed).
QByteArray rtfUnicode(const QString &text);
// Width and height from the PNG header; 1 × 1 for data that is not a PNG.
QSize pngDims(const QByteArray &png);
// The display size in twips: 15 per pixel, at most 11000 wide with the proportions kept.
QSize rtfGoalSize(QSize pixels);
// Lower-case hexadecimal digits, CR LF after every 64th byte.
QByteArray pngToRtfHex(const QByteArray &png);
// The document: title, picture, director and date table.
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
