#include "nodechoicemodel.h"

#include <model/values.h>

namespace Tenuro::Panels {

QString nodeChoiceText(const Model::Node &node)
{
    return node.name + QStringLiteral(" (") + Model::kindLabel(node) + QLatin1Char(')');
}

void NodeChoiceModel::rebuild(const Model::Scheme &scheme)
{
    std::vector<const Model::Node *> nodes;
    nodes.reserve(scheme.nodes().size());
    for (const Model::Node &n : scheme.nodes())
        nodes.push_back(&n);
    nodes = Model::sortedByName(std::move(nodes));
    beginResetModel();
    m_entries.clear();
    m_entries.reserve(nodes.size() + 1);
    m_entries.push_back({QStringLiteral("Не выбрано"), std::nullopt});
    for (const Model::Node *n : nodes)
        m_entries.push_back({nodeChoiceText(*n), n->id});
    endResetModel();
}

int NodeChoiceModel::rowOf(Model::NodeChoice id) const
{
    if (!id)
        return 0;
    for (size_t k = 1; k < m_entries.size(); ++k) {
        if (m_entries[k].id == id)
            return int(k);
    }
    return 0;
}

Model::NodeChoice NodeChoiceModel::idAt(int row) const
{
    return row > 0 && row < int(m_entries.size()) ? m_entries[size_t(row)].id : std::nullopt;
}

int NodeChoiceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NodeChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const Entry &e = m_entries[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return e.text;
    if (role == IdRole)
        return e.id ? QVariant(*e.id) : QVariant();
    return {};
}

} // namespace Tenuro::Panels
