#include "nodelayout.h"

#include <algorithm>
#include <cmath>

namespace Tenuro::Model {

double ApproxNodeTextMetrics::width(NodeFont font, const QString &text) const
{
    // Mean advances of a humanist sans at the node font sizes (15 px bold, 11 px semibold, 12 px).
    double perChar = 0;
    switch (font) {
    case NodeFont::Name:
        perChar = 8.7;
        break;
    case NodeFont::Sub:
        perChar = 6.4;
        break;
    case NodeFont::Line:
        perChar = 6.6;
        break;
    }
    double width = 0;
    for (const QChar c : text)
        width += c.isSpace() ? perChar * 0.45 : perChar;
    return width;
}

QString normNodeShape(const QString &shape)
{
    if (shape == u"square" || shape == u"circle" || shape == u"diamond")
        return shape;
    return QStringLiteral("roundRect");
}

bool isRectangularShape(const QString &shape)
{
    const QString s = normNodeShape(shape);
    return s == u"roundRect" || s == u"square";
}

QStringList wrapParagraph(const NodeTextMetrics &metrics, NodeFont font, const QString &text,
                          double maxWidth)
{
    QStringList rows;
    QString row;
    const auto hasNonBlank = [](const QString &s) {
        return std::any_of(s.begin(), s.end(), [](QChar c) { return !c.isSpace(); });
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const bool blank = text.at(i).isSpace();
        qsizetype j = i;
        while (j < text.size() && text.at(j).isSpace() == blank)
            ++j;
        const QString piece = text.mid(i, j - i);
        i = j;
        if (metrics.width(font, row + piece) > maxWidth && hasNonBlank(row)) {
            rows.append(row.trimmed());
            row = blank ? QString() : piece;
        } else {
            row += piece;
        }
    }
    if (hasNonBlank(row))
        rows.append(row.trimmed());
    if (rows.isEmpty())
        rows.append(QString());
    return rows;
}

QStringList wrap(const QString &text, int maxChars)
{
    // Scans words by hand and stops at the fifth row: notes can be long, and this runs for every
    // node on every load.
    constexpr int MAX_ROWS = 4;
    QStringList rows;
    QString row;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && rows.size() < MAX_ROWS) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text.at(i).isSpace())
            ++i;
        if (i == start)
            break;
        const QStringView word = QStringView(text).mid(start, i - start);
        if (!row.isEmpty() && row.size() + 1 + word.size() > maxChars) {
            rows.append(row);
            row = word.toString();
        } else {
            if (!row.isEmpty())
                row.append(QLatin1Char(' '));
            row.append(word);
        }
    }
    if (!row.isEmpty() && rows.size() < MAX_ROWS)
        rows.append(row);
    return rows;
}

QStringList lines(const Node &node)
{
    QStringList rows;
    if (!node.ogrn.isEmpty())
        rows.append(QStringLiteral("ОГРН: ") + node.ogrn);
    if (!node.inn.isEmpty())
        rows.append(QStringLiteral("ИНН: ") + node.inn);
    rows.append(wrap(node.extra, NOTE_WRAP_CHARS));
    return rows.mid(0, 6);
}

QStringList rectNodeNameLines(const NodeTextMetrics &metrics, const Node &node)
{
    QString name = node.name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Без названия");
    return wrapParagraph(metrics, NodeFont::Name, name, RECT_NAME_WRAP_W)
        .mid(0, RECT_NAME_MAX_LINES);
}

double contentMinH(const NodeTextMetrics &metrics, const Node &node)
{
    const double lc = double(lines(node).size());
    if (!isRectangularShape(node.nodeShape))
        return std::max(72.0, 18 + 44 + TH * lc + 16);
    const double nl = double(rectNodeNameLines(metrics, node).size());
    const double yFirstLine = 27 + 17 * (nl - 1) + 15 + 24;
    return std::max(72.0, yFirstLine + TH * lc + 16);
}

void layout(const NodeTextMetrics &metrics, Node &node)
{
    const double minH = contentMinH(metrics, node);
    if (!std::isfinite(node.w) || node.w < MIN_NODE_W)
        node.w = W;
    node.w = std::clamp(node.w, MIN_NODE_W, MAX_NODE_W);
    if (!std::isfinite(node.h) || node.h < minH)
        node.h = minH;
    node.h = std::max(minH, std::min(node.h, MAX_NODE_H));
}

} // namespace Tenuro::Model
