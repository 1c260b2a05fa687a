#include "conflictlist.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace Tenuro::Panels {

ConflictList::ConflictList(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("conflictList"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setAccessibleName(QStringLiteral("Конфликты долей"));
}

void ConflictList::setLines(const QStringList &lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_lineCount = int(lines.size());
    setPlainText(m_text);
    fitHeight();
}

void ConflictList::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void ConflictList::fitHeight()
{
    const QFontMetrics fm(font());
    const int cap = MAX_LINES * fm.lineSpacing();
    // Only a short list is measured: a long one takes the cap whatever its wrapping.
    int h = cap;
    if (m_lineCount <= MAX_LINES) {
        const int width = std::max(1, viewport()->width() - 2);
        h = std::min(
            cap, fm.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, m_text).height());
    }
    const QMargins m = contentsMargins();
    setFixedHeight(std::max(h, fm.lineSpacing()) + m.top() + m.bottom() + 2);
}

} // namespace Tenuro::Panels
