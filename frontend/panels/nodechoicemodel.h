#pragma once

#include <model/scheme.h>

#include <QAbstractListModel>

#include <vector>

namespace Tenuro::Panels {

// "Не выбрано" followed by every node in name order as "{name} ({kind})". Shared by the source
// and target lists so that the sort and the texts are made once per change.
class NodeChoiceModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int IdRole = Qt::UserRole + 1; // the node id, none for "Не выбрано"

    using QAbstractListModel::QAbstractListModel;

    void rebuild(const Model::Scheme &scheme);
    // Row of the node with that id; 0 ("Не выбрано") when none.
    int rowOf(Model::NodeChoice id) const;
    Model::NodeChoice idAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Entry
    {
        QString text;
        Model::NodeChoice id;
    };
    std::vector<Entry> m_entries;
};

// "{name} ({kind})" by the kind rule.
QString nodeChoiceText(const Model::Node &node);

} // namespace Tenuro::Panels
