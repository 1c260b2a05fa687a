#include "nodelayout.h"

#include <algorithm>
#include <cmath>

namespace Tenuro::Model {

namespace {

// QChar::isSpace without the table lookup for the letters below U+1680 (Cyrillic included),
// none of which is a space.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == ' ' || (u >= '\t' && u <= '\r');
    if (u < 0x1680)
        return u == 0x85 || u == 0xA0;
    return c.isSpace();
}

// Greedy wrap by measured width. Rows are runs of the text: rowDone(start, end) gets each row
// before trimming.
template<typename RowDone>
void scanParagraphRows(const NodeTextMetrics &metrics, NodeFont font, const QString &text,
                       double maxWidth, RowDone rowDone)
{
    const qsizetype n = text.size();
    qsizetype rowStart = 0; // the row so far is text[rowStart, i)
    bool rowHasNonBlank = false;
    qsizetype i = 0;
    while (i < n) {
        const bool blank = isSpace(text.at(i));
        qsizetype j = i;
        while (j < n && isSpace(text.at(j)) == blank)
            ++j;
        if (rowHasNonBlank && metrics.width(font, text.mid(rowStart, j - rowStart)) > maxWidth) {
            rowDone(rowStart, i);
            // A blank piece at a break is dropped; a word starts the next row.
            rowStart = blank ? j : i;
            rowHasNonBlank = !blank;
        } else {
            rowHasNonBlank = rowHasNonBlank || !blank;
        }
        i = j;
    }
    if (rowHasNonBlank)
        rowDone(rowStart, n);
}

constexpr int MAX_NOTE_ROWS = 4;

// Word wrap by character count, stopping at the fifth row: notes can be long, and this runs for
// every node on every load. rowDone(first, last) gets each row as the text from its first
// word's start to its last word's end; the white space between its words counts as one space.
template<typename RowDone>
void scanNoteRows(const QString &text, int maxChars, RowDone rowDone)
{
    const qsizetype n = text.size();
    qsizetype rowStart = -1;
    qsizetype rowEnd = 0;
    qsizetype rowLength = 0;
    int rows = 0;
    qsizetype i = 0;
    while (i < n && rows < MAX_NOTE_ROWS) {
        while (i < n && isSpace(text.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < n && !isSpace(text.at(i)))
            ++i;
        if (i == start)
            break;
        const qsizetype wordLength = i - start;
        if (rowStart >= 0 && rowLength + 1 + wordLength > maxChars) {
            rowDone(rowStart, rowEnd);
            ++rows;
            rowStart = start;
            rowLength = wordLength;
        } else if (rowStart < 0) {
            rowStart = start;
            rowLength = wordLength;
        } else {
            rowLength += 1 + wordLength;
        }
        rowEnd = i;
    }
    if (rowStart >= 0 && rows < MAX_NOTE_ROWS)
        rowDone(rowStart, rowEnd);
}

qsizetype detailRowCount(const Node &node)
{
    qsizetype count = (node.ogrn.isEmpty() ? 0 : 1) + (node.inn.isEmpty() ? 0 : 1);
    scanNoteRows(node.extra, NOTE_WRAP_CHARS, [&](qsizetype, qsizetype) { ++count; });
    return std::min<qsizetype>(count, 6);
}

QString nameForRows(const Node &node)
{
    const QString name = node.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Без названия") : name;
}

} // namespace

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
        width += isSpace(c) ? perChar * 0.45 : perChar;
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
    scanParagraphRows(metrics, font, text, maxWidth, [&](qsizetype start, qsizetype end) {
        rows.append(text.mid(start, end - start).trimmed());
    });
    if (rows.isEmpty())
        rows.append(QString());
    return rows;
}

QStringList wrap(const QString &text, int maxChars)
{
    QStringList rows;
    scanNoteRows(text, maxChars, [&](qsizetype first, qsizetype last) {
        QString row;
        row.reserve(last - first);
        bool inSpace = false;
        for (qsizetype k = first; k < last; ++k) {
            const QChar c = text.at(k);
            if (isSpace(c)) {
                if (!inSpace)
                    row.append(QLatin1Char(' '));
                inSpace = true;
            } else {
                row.append(c);
                inSpace = false;
            }
        }
        rows.append(row);
    });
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
    return wrapParagraph(metrics, NodeFont::Name, nameForRows(node), RECT_NAME_WRAP_W)
        .mid(0, RECT_NAME_MAX_LINES);
}

double contentMinH(const NodeTextMetrics &metrics, const Node &node)
{
    const double lc = double(detailRowCount(node));
    if (!isRectangularShape(node.nodeShape))
        return std::max(72.0, 18 + 44 + TH * lc + 16);
    // Only the number of name rows counts here: at least one, at most the cap.
    qsizetype nameRows = 0;
    scanParagraphRows(metrics, NodeFont::Name, nameForRows(node), RECT_NAME_WRAP_W,
                      [&](qsizetype, qsizetype) { ++nameRows; });
    const double nl = double(std::clamp<qsizetype>(nameRows, 1, RECT_NAME_MAX_LINES));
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
