#pragma once

#include "node.h"

#include <QString>
#include <QStringList>

namespace Tenuro::Model {

// Reference frame and size limits of a node card.
constexpr double W = 228;
constexpr double HP = 16;
constexpr double TH = 16;
constexpr double MIN_NODE_W = 140;
constexpr double MAX_NODE_W = 560;
constexpr double MAX_NODE_H = 960;
constexpr double DEFAULT_NODE_H = 110;
constexpr int RECT_NAME_MAX_LINES = 8;
constexpr double RECT_NAME_WRAP_W = 190; // max(40, W - 2 * HP - 6)
constexpr int NOTE_WRAP_CHARS = 32;

enum class NodeFont { Name, Sub, Line };

// Advance widths of node texts. The canvas supplies one backed by the bundled node font;
// without it an approximation keeps the model usable on its own (tools, tests without a display).
class NodeTextMetrics
{
public:
    virtual ~NodeTextMetrics() = default;
    virtual double width(NodeFont font, const QString &text) const = 0;
};

// Average-advance approximation of the name font; used until a real measurer is installed.
class ApproxNodeTextMetrics final : public NodeTextMetrics
{
public:
    double width(NodeFont font, const QString &text) const override;
};

QString normNodeShape(const QString &shape);
bool isRectangularShape(const QString &shape);

// Greedy word wrap by measured width; a word wider than maxWidth stands alone on its row.
QStringList wrapParagraph(const NodeTextMetrics &metrics, NodeFont font, const QString &text,
                          double maxWidth);
// Word wrap by character count, first 4 rows only.
QStringList wrap(const QString &text, int maxChars);
// Detail rows: ОГРН, ИНН and the wrapped note, at most 6.
QStringList lines(const Node &node);
// Name rows of rectangular cards.
QStringList rectNodeNameLines(const NodeTextMetrics &metrics, const Node &node);
// Reference height of the card.
double contentMinH(const NodeTextMetrics &metrics, const Node &node);
// Brings w and h within their limits in place.
void layout(const NodeTextMetrics &metrics, Node &node);

} // namespace Tenuro::Model
