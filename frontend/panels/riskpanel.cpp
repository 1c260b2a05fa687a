#include "riskpanel.h"

#include "cardlist.h"
#include "plainlabel.h"

#include <analysis/riskanalysis.h>

#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace Tenuro::Panels {

namespace {

QFrame *alertBox(const Analysis::RiskAlert &alert, QWidget *parent)
{
    using Look = Analysis::RiskAlert::Look;
    if (alert.look == Look::EmptyState) {
        QLabel *note = makeEmptyNote(parent);
        note->setText(alert.description);
        return note;
    }
    auto *box = new QFrame(parent);
    box->setProperty("role", alert.look == Look::AllClear ? QStringLiteral("riskClear")
                                                          : QStringLiteral("riskWarning"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    QLabel *heading = plainLabel(alert.heading, "riskHeading", box);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(
        plainLabel(alert.description, alert.look == Look::AllClear ? "muted" : nullptr, box));
    if (!alert.risks.isEmpty())
        column->addWidget(plainLabel(alert.risks, "riskSmall", box));
    if (!alert.legalComment.isEmpty()) {
        auto *rule = new QFrame(box);
        rule->setProperty("role", QStringLiteral("dashedRule"));
        rule->setFixedHeight(1);
        column->addWidget(rule);
        column->addWidget(plainLabel(alert.legalComment, "riskLegal", box));
    }
    box->setAccessibleName(alert.heading);
    return box;
}

} // namespace

RiskPanel::RiskPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_alerts = new QVBoxLayout;
    m_alerts->setSpacing(12);
    column->addLayout(m_alerts);

    auto *matrix = new QWidget(this);
    matrix->setObjectName(QStringLiteral("riskMatrix"));
    matrix->setAccessibleName(QStringLiteral("Матрица уровней"));
    auto *grid = new QGridLayout(matrix);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const QStringList header = Analysis::riskMatrixHeader();
    for (int c = 0; c < header.size(); ++c) {
        QLabel *h = plainLabel(header[c], "matrixHeader", matrix);
        h->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        h->setContentsMargins(8, 6, 8, 6);
        grid->addWidget(h, 0, c);
    }
    const QStringList rows = Analysis::riskMatrixRowLabels();
    for (int r = 0; r < rows.size(); ++r) {
        QLabel *label = plainLabel(rows[r], nullptr, matrix);
        label->setContentsMargins(8, 6, 8, 6);
        grid->addWidget(label, r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            QLabel *cell = plainLabel(Analysis::riskMatrixMark(false), "matrixCell", matrix);
            cell->setAlignment(Qt::AlignCenter);
            cell->setContentsMargins(8, 6, 8, 6);
            grid->addWidget(cell, r + 1, c + 1);
            m_cells[size_t(r * 3 + c)] = cell;
        }
    }
    column->addWidget(matrix);
    m_note = plainLabel(Analysis::riskMatrixNote(), "muted", this);
    column->addWidget(m_note);
}

void RiskPanel::renderRiskAnalysis(const Analysis::RiskReport &report)
{
    // New boxes make the whole side column lay out its wrapped texts again, so they are only
    // rebuilt when the alerts change; most refreshes leave them as they are.
    if (report.alerts != m_shown) {
        for (QFrame *box : std::as_const(m_boxes))
            delete box;
        m_boxes.clear();
        for (const Analysis::RiskAlert &alert : report.alerts) {
            QFrame *box = alertBox(alert, this);
            m_alerts->addWidget(box);
            m_boxes.append(box);
        }
        m_shown = report.alerts;
    }
    const std::array<Analysis::RiskLevel, 4> levels{report.levels.cycle, report.levels.split,
                                                    report.levels.nominal, report.levels.cross};
    const QStringList rows = Analysis::riskMatrixRowLabels();
    const QStringList header = Analysis::riskMatrixHeader();
    for (int r = 0; r < 4; ++r) {
        const int at = int(levels[size_t(r)]) - 1; // None -1, Low 0, Med 1, High 2
        for (int c = 0; c < 3; ++c) {
            QLabel *cell = m_cells[size_t(r * 3 + c)];
            const bool on = c == at;
            cell->setText(Analysis::riskMatrixMark(on));
            cell->setAccessibleName(rows[r] + QStringLiteral(", ") + header[c + 1]
                                    + QStringLiteral(": ")
                                    + (on ? QStringLiteral("да") : QStringLiteral("нет")));
            const QString role = on ? QStringLiteral("matrixActive") : QStringLiteral("matrixCell");
            if (cell->property("role").toString() != role) {
                cell->setProperty("role", role);
                cell->style()->unpolish(cell);
                cell->style()->polish(cell);
            }
        }
    }
}

} // namespace Tenuro::Panels
