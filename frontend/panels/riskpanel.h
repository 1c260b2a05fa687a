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
    // The labels of one alert box, so that an alert whose texts changed is shown in place.
    struct BoxTexts
    {
        QLabel *heading = nullptr; // the empty-state box's only text
        QLabel *description = nullptr;
        QLabel *risks = nullptr;
        QLabel *legalComment = nullptr;
    };

    void showAlerts(const std::vector<Analysis::RiskAlert> &alerts);
    QFrame *alertBox(const Analysis::RiskAlert &alert, BoxTexts &texts);

    QVBoxLayout *m_alerts;
    QList<QFrame *> m_boxes;
    std::vector<BoxTexts> m_texts;            // the labels of m_boxes
    std::vector<Analysis::RiskAlert> m_shown; // the alerts behind m_boxes
    std::array<QLabel *, 12> m_cells{};
    QLabel *m_note;
};

} // namespace Tenuro::Panels
