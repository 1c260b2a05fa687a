#pragma once

#include <analysis/riskreport.h>

#include <QList>
#include <QWidget>

#include <array>
#include <vector>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace Tenuro::Panels {

// Contents of "Анализ структуры": one box per risk alert (or the all-clear or empty-state box),
// then the level matrix and its note.
class RiskPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit RiskPanel(QWidget *parent = nullptr);

    void renderRiskAnalysis(const Analysis::RiskReport &report);

    // The alert boxes in display order.
    QList<QFrame *> alertBoxes() const { return m_boxes; }
    // Matrix cell of a row (cycle, split, nominal, cross) and a level column (0 low .. 2 high).
    QLabel *matrixCell(int row, int column) const { return m_cells[size_t(row * 3 + column)]; }
    QLabel *matrixNote() const { return m_note; }

private:
    QVBoxLayout *m_alerts;
    QList<QFrame *> m_boxes;
    std::vector<Analysis::RiskAlert> m_shown; // the alerts behind m_boxes
    std::array<QLabel *, 12> m_cells{};
    QLabel *m_note;
};

} // namespace Tenuro::Panels
