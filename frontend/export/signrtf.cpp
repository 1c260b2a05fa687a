#include "signrtf.h"

#include <algorithm>
#include <cmath>

namespace Tenuro::Export {

namespace {

bool isStrippedControl(char16_t c)
{
    return c <= 0x08 || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x1f);
}

quint32 bigEndian32(const QByteArray &data, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint32(quint8(data[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

const char *const NO_BORDERS_CELL
    = "\\clbrdrt\\brdrnone\\clbrdrl\\brdrnone\\clbrdrb\\brdrnone\\clbrdrr\\brdrnone\\cellx";

// Two cells across the printable width: the table stays inside the margins.
constexpr int FIRST_CELL_RIGHT = RTF_PRINTABLE_W / 2;

void appendTableRow(QByteArray &out, const QString &label, const QString &value, int height = 0)
{
    out += "\\trowd\\trgaph108\\trleft0";
    if (height > 0)
        out += "\\trrh" + QByteArray::number(height);
    out += '\n';
    out += NO_BORDERS_CELL;
    out += QByteArray::number(FIRST_CELL_RIGHT) + '\n';
    out += NO_BORDERS_CELL;
    out += QByteArray::number(RTF_PRINTABLE_W) + '\n';
    out += "\\pard\\intbl\\ql\\fs24 " + rtfUnicode(label) + "\\cell\n";
    out += "\\pard\\intbl\\qr\\fs24 " + rtfUnicode(value) + "\\cell\n";
    out += "\\row\n";
}

} // namespace

QString stripCtrl(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isStrippedControl(c.unicode()))
            out.append(c);
    }
    return out;
}

QByteArray rtfUnicode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 128) {
            out += char(u);
        } else {
            const int n = u <= 32767 ? int(u) : int(u) - 65536;
            out += "\\u" + QByteArray::number(n) + '?';
        }
    }
    return out;
}

QSize pngDims(const QByteArray &png)
{
    if (png.size() < 24 || quint8(png[0]) != 0x89)
        return QSize(1, 1);
    return QSize(int(bigEndian32(png, 16)), int(bigEndian32(png, 20)));
}

QSize rtfGoalSize(QSize pixels, int maxHeight)
{
    qint64 w = qint64(pixels.width()) * 15;
    qint64 h = qint64(pixels.height()) * 15;
    if (w > RTF_MAX_GOAL_W) {
        h = qint64(std::floor(double(h) * RTF_MAX_GOAL_W / double(w) + 0.5));
        w = RTF_MAX_GOAL_W;
    }
    if (h > maxHeight) {
        w = std::max<qint64>(1, qint64(std::floor(double(w) * maxHeight / double(h) + 0.5)));
        h = maxHeight;
    }
    return QSize(int(w), int(h));
}

QString signTitle(const QString &company)
{
    // "«ООО «Ромашка»»" would double the marks the name already has.
    static const QString quoteMarks = QStringLiteral("«»\"“”„");
    for (const QChar c : company) {
        if (quoteMarks.contains(c))
            return QStringLiteral("Структура владения ") + company;
    }
    return QStringLiteral("Структура владения «") + company + QStringLiteral("»");
}

QByteArray pngToRtfHex(const QByteArray &png)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(png.size() * 2 + png.size() / 32 + 2);
    for (qsizetype i = 0; i < png.size(); ++i) {
        const quint8 b = quint8(png[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        if ((i + 1) % 64 == 0)
            out += "\r\n";
    }
    return out;
}

QByteArray buildSignRtf(const QString &company, const QString &director, const QString &date,
                        const QByteArray &png)
{
    const QString title = signTitle(company);
    // A title of several lines takes its extra lines from the picture.
    const int titleLines
        = std::max<int>(1, int((title.size() + RTF_TITLE_LINE_CHARS - 1) / RTF_TITLE_LINE_CHARS));
    const int maxHeight
        = std::max(RTF_MAX_GOAL_H / 4, RTF_MAX_GOAL_H - (titleLines - 1) * RTF_TITLE_LINE_H);
    const QSize pixels = pngDims(png);
    const QSize goal = rtfGoalSize(pixels, maxHeight);
    QByteArray out;
    out.reserve(png.size() * 2 + png.size() / 32 + 2048);
    out += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Calibri;}}\n";
    out += "{\\*\\generator Tenuro}\\viewkind4\\uc1\n";
    out += "\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\marglsxn850\\margrsxn850\\margtsxn567"
           "\\margbsxn850\n";
    out += "\\pard\\sa240\\qc\\b\\f0\\fs28 " + rtfUnicode(title) + "\\b0\\par\n";
    out += "\\par\n";
    out += "\\pard\\qc{\\pict\\pngblip\\picw" + QByteArray::number(pixels.width()) + "\\pich"
           + QByteArray::number(pixels.height()) + "\\picwgoal" + QByteArray::number(goal.width())
           + "\\pichgoal" + QByteArray::number(goal.height()) + '\n';
    out += pngToRtfHex(png);
    out += '\n';
    out += "}\\par\n";
    out += "\\par\n";
    appendTableRow(out, QStringLiteral("Генеральный директор"), director);
    appendTableRow(out, QStringLiteral("М.П."), QStringLiteral("____________________ (подпись)"),
                   RTF_SIGN_ROW_H);
    appendTableRow(out, QStringLiteral("Дата"), date);
    out += '}';
    return out;
}

double signRasterScale(QSizeF region, double scale)
{
    if (region.width() <= 0 || region.height() <= 0)
        return scale;
    // The width the picture takes on the page does not depend on its pixel count, once that is
    // large enough to be reduced.
    const double goalW
        = std::min(double(RTF_MAX_GOAL_W), RTF_MAX_GOAL_H * region.width() / region.height());
    const double maxPixels = std::floor(goalW / 1440.0 * RTF_PICTURE_DPI);
    return std::min(scale, maxPixels / region.width());
}

QString defaultSignDate(const QDate &today)
{
    return today.toString(QStringLiteral("dd.MM.yyyy"));
}

SignValues signDocumentValues(const QString &company, const QString &director, const QString &date)
{
    const auto clean = [](const QString &typed, const QString &empty) {
        const QString value = stripCtrl(typed.trimmed());
        return value.isEmpty() ? empty : value;
    };
    const QString dash = QStringLiteral("—");
    return {clean(company, QStringLiteral("Компания")), clean(director, dash), clean(date, dash)};
}

QString signFileName(const QString &company)
{
    QString safe = company.left(48);
    for (QChar &c : safe) {
        if (QStringView(u"/\\?%*:|\"<>").contains(c))
            c = QLatin1Char('_');
    }
    return QStringLiteral("struktura-vladeniya-") + safe + QStringLiteral(".rtf");
}

} // namespace Tenuro::Export
