#pragma once

#include <QWidget>

class QLabel;

namespace Tenuro::Shell {

// "Узлов {n}", "Связей {n}" and "Автосейв On/Off", values in bold.
class StatsStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit StatsStrip(QWidget *parent = nullptr);

    void setCounts(int nodes, int edges, bool persisted);

    QString nodesText() const;
    QString edgesText() const;
    QString autosaveText() const;

private:
    QLabel *m_nodes = nullptr;
    QLabel *m_edges = nullptr;
    QLabel *m_autosave = nullptr;
};

} // namespace Tenuro::Shell
