#include "sidecolumn.h"

#include "panels/sidepanel.h"

#include <QVBoxLayout>

namespace Tenuro::Shell {

SideColumn::SideColumn(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sideColumn"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    struct Text
    {
        const char16_t *heading;
        const char16_t *subtext;
        const char *name;
    };
    static const Text texts[] = {
        {u"Расчёт владения", u"Источник, цель и подсветка цепочек на схеме.", "calculationPanel"},
        {u"Анализ структуры",
         u"Предупреждения о рисках, юридические подсказки и матрица уровней (по данным схемы).",
         "analysisPanel"},
        {u"Дерево владения",
         u"Иерархия по связям владения. Клик — выделить, двойной — редактировать.", "treePanel"},
        {u"Результаты", u"Доли по выбранной цели.", "resultsPanel"},
        {u"Цепочки", u"Подсветка отдельных путей.", "chainsPanel"},
        {u"Участники", u"Список узлов схемы.", "participantsPanel"},
    };
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto *panel = new Panels::SidePanel(QString::fromUtf16(texts[i].heading),
                                            QString::fromUtf16(texts[i].subtext), this);
        panel->setObjectName(QString::fromLatin1(texts[i].name));
        column->addWidget(panel);
        m_panels[i] = panel;
    }
    column->addStretch(1);
}

} // namespace Tenuro::Shell
