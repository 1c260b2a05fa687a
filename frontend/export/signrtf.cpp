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

void appendTableRow(QByteArray &out, const QString &label, const QString &value)
{
    out += "\\trowd\\trgaph108\\trleft0\n";
    out += NO_BORDERS_CELL;
    out += "8000\n";
    out += NO_BORDERS_CELL;
    out += "16000\n";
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

QSize rtfGoalSize(QSize pixels)
{
    qint64 w = qint64(pixels.width()) * 15;
    qint64 h = qint64(pixels.height()) * 15;
    if (w > RTF_MAX_GOAL_W) {
        h = qint64(std::floor(double(h) * RTF_MAX_GOAL_W / double(w) + 0.5));
        w = RTF_MAX_GOAL_W;
    }
    return QSize(int(w), int(h));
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
    const QSize pixels = pngDims(png);
    const QSize goal = rtfGoalSize(pixels);
    const QString title = QStringLiteral("Структура владения «") + company + QStringLiteral("»");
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
    appendTableRow(out, QStringLiteral("Дата"), date);
    out += '}';
    return out;
}

double signRasterScale(double regionWidth, double scale)
{
    const double maxPixels = std::floor(RTF_MAX_GOAL_W / 1440.0 * RTF_PICTURE_DPI);
    if (regionWidth <= 0)
        return scale;
    return std::min(scale, maxPixels / regionWidth);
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
