#pragma once

#include <model/scheme.h>

#include <QAbstractItemModel>

#include <vector>

namespace Tenuro::Panels {

// The ownership tree: root sections (nodes nobody owns) and, below each, the owned nodes in a
// depth-first walk with name-sorted children, each node at most once per root section.
class OwnershipTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { NodeIdRole = Qt::UserRole + 1, ShareRole, IsRootRole, IsPersonRole };

    using QAbstractItemModel::QAbstractItemModel;

    void rebuild(const Model::Scheme &scheme);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int totalRows() const { return int(m_rows.size()); }
    // Rows of root section r, its header included (sections are stored one after the other).
    int sectionRows(int r) const
    {
        const size_t next = size_t(r) + 1;
        return (next < m_roots.size() ? m_roots[next] : int(m_rows.size())) - m_roots[size_t(r)];
    }

private:
    struct Row
    {
        int parent = -1;  // -1: a root section header
        int position = 0; // among its parent's children (or among the roots)
        std::vector<int> children;
        Model::NodeId id = 0;
        QString name;
        const Model::Edge *link = nullptr; // the link from the parent row; null for a header
        bool person = false;
    };

    QString shareText(const Row &row) const;

    std::vector<Row> m_rows;
    std::vector<int> m_roots;
};

} // namespace Tenuro::Panels
