#pragma once

#include <model/node.h>
#include <model/scheme.h>
#include <model/schemechange.h>

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace Tenuro::Panels {

// The ownership tree as one flat list: root section headers (nodes nobody owns) and, below each
// open one, the owned nodes in a depth-first walk with name-sorted children, each node at most
// once per section. A rebuild only counts the rows of every section; the rows themselves are
// walked when a section is first shown, since a large group has millions of them. An update from
// a change report keeps everything when nothing shown changed (positions never are), and keeps
// the rows when only shares changed, telling the view which rows show them.
class OwnershipTreeModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        NodeIdRole = Qt::UserRole + 1,
        ShareRole,
        IsRootRole,
        IsPersonRole,
        DepthRole, // 0 for a header, 1 for the rows right below it, and so on
        IsOpenRole,
        HasBranchRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Builds the tree anew from the scheme.
    void rebuild(const Model::Scheme &scheme);
    // Follows what `changes` did to the scheme (it is the scheme's state after them).
    void update(const Model::Scheme &scheme, const Model::SchemeChangeSet &changes);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Type-ahead in the view looks names up here: each name is tested once, not once per row.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags
                          = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    int sectionCount() const { return int(m_roots.size()); }
    // Rows of section s, its header included, whether it is open or not.
    int sectionRows(int s) const { return 1 + m_branchRows[size_t(s)]; }
    // Rows with every section open.
    int totalRows() const;
    int sectionOfRow(int row) const;
    int headerRow(int s) const { return m_start[size_t(s)]; }
    bool isOpen(int s) const { return m_open[size_t(s)]; }
    void setOpen(int s, bool open);
    void setAllOpen(bool open);

private:
    struct Link
    {
        int owned; // -1: names no node
        std::optional<double> pct;
        int edge; // place among the ownership links, in edge order
    };
    struct Row
    {
        int node;
        int link; // index into m_links
        int depth;
    };

    enum class Effect { None, Shares, Rows };

    static Effect effectOf(const Model::SchemeChangeSet &changes);
    void takeShares(const Model::Scheme &scheme, const Model::SchemeChangeSet &changes);
    void openAllAgain();
    void placeSections();
    void sortChildren(int v) const;
    const std::vector<Row> &branch(int s) const;
    void collect(int from, int to, const std::vector<char> &hit, int hits,
                 QModelIndexList &found) const;
    QString shareText(int link) const;

    std::vector<Model::Node> m_nodes;
    // Ownership links by owner: those of node i are m_links[m_first[i] .. m_first[i + 1]).
    std::vector<int> m_first;
    mutable std::vector<Link> m_links;
    mutable std::vector<char> m_sorted; // per node: its links are in name order
    mutable std::vector<int> m_rank;    // name order of the nodes, made on first need
    std::vector<int> m_ordinal; // per link of the scheme: its place among the ownership links
    std::vector<int> m_roots;
    std::vector<int> m_branchRows;
    std::vector<char> m_open;
    std::vector<int> m_start; // first row of every section, then the row count
    mutable std::vector<std::optional<std::vector<Row>>> m_branches;
};

} // namespace Tenuro::Panels
