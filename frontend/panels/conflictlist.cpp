#include "conflictlist.h"

#include "plainlabel.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace Tenuro::Panels {

ConflictList::ConflictList(QWidget *parent)
    : QScrollArea(parent)
    , m_label(plainLabel(QString(), nullptr, nullptr, true))
{
    setObjectName(QStringLiteral("conflictList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setWidget(m_label);
    m_label->setAutoFillBackground(false);
}

void ConflictList::setLines(const QStringList &lines)
{
    m_lineCount = int(lines.size());
    m_label->setText(lines.join(QLatin1Char('\n')));
    fitHeight();
}

void ConflictList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}

void ConflictList::fitHeight()
{
    const int cap = MAX_LINES * m_label->fontMetrics().lineSpacing();
    // Only a short list is measured: a long one takes the cap whatever its wrapping.
    int h = cap;
    if (m_lineCount <= MAX_LINES) {
        const int width = viewport()->width() > 0 ? viewport()->width() : m_label->width();
        h = std::min(cap, m_label->heightForWidth(std::max(1, width)));
    }
    setFixedHeight(std::max(h, m_label->fontMetrics().lineSpacing()));
}

} // namespace Tenuro::Panels
