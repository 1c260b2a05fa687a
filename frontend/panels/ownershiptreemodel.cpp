#include "ownershiptreemodel.h"

#include <model/values.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace Tenuro::Panels {

namespace {

// Position of every node in name order; equal names share a rank so that children with equal
// names keep the edge order.
std::vector<int> nameRanks(const Model::Scheme &scheme)
{
    const auto &nodes = scheme.nodes();
    std::vector<const Model::Node *> all;
    all.reserve(nodes.size());
    for (const Model::Node &n : nodes)
        all.push_back(&n);
    const std::vector<const Model::Node *> sorted = Model::sortedByName(std::move(all));
    std::vector<int> rank(nodes.size(), 0);
    int current = 0;
    for (size_t k = 0; k < sorted.size(); ++k) {
        if (k > 0 && (Model::russianNameLess(sorted[k - 1]->name, sorted[k]->name)))
            current = int(k);
        rank[size_t(scheme.indexOf(sorted[k]->id))] = current;
    }
    return rank;
}

} // namespace

void OwnershipTreeModel::rebuild(const Model::Scheme &scheme)
{
    beginResetModel();
    m_rows.clear();
    m_roots.clear();
    const auto &nodes = scheme.nodes();
    const size_t n = nodes.size();
    if (n == 0) {
        endResetModel();
        return;
    }

    // Ownership links by owner, in edge order; incoming counts for the roots.
    struct Link
    {
        int owned; // -1: names no node
        const Model::Edge *edge;
    };
    std::vector<std::vector<Link>> out(n);
    std::vector<int> incoming(n, 0);
    for (const Model::Edge &e : scheme.edges()) {
        if (!e.isOwner)
            continue;
        const int owned = scheme.indexOf(e.ownedId);
        if (owned >= 0)
            ++incoming[size_t(owned)];
        const int owner = scheme.indexOf(e.ownerId);
        if (owner >= 0)
            out[size_t(owner)].push_back({owned, &e});
    }
    const std::vector<int> rank = nameRanks(scheme);
    for (auto &links : out) {
        if (links.size() > 1)
            std::stable_sort(links.begin(), links.end(), [&](const Link &a, const Link &b) {
                const int ra = a.owned < 0 ? INT_MAX : rank[size_t(a.owned)];
                const int rb = b.owned < 0 ? INT_MAX : rank[size_t(b.owned)];
                return ra < rb;
            });
    }

    std::vector<int> rootNodes;
    for (size_t i = 0; i < n; ++i) {
        if (incoming[i] == 0)
            rootNodes.push_back(int(i));
    }
    if (rootNodes.empty()) {
        size_t smallest = 0;
        for (size_t i = 1; i < n; ++i) {
            if (nodes[i].id < nodes[smallest].id)
                smallest = i;
        }
        rootNodes.push_back(int(smallest));
    }

    // Visited marks are stamped per root section instead of cleared.
    std::vector<int> visited(n, -1);
    struct Frame
    {
        int node;
        int row;
        size_t next;
    };
    std::vector<Frame> stack;
    for (int r = 0; r < int(rootNodes.size()); ++r) {
        const int root = rootNodes[size_t(r)];
        const Model::Node &rn = nodes[size_t(root)];
        const int rootRow = int(m_rows.size());
        m_rows.push_back({-1, r, {}, rn.id, rn.name, nullptr, Model::isPerson(rn)});
        m_roots.push_back(rootRow);
        visited[size_t(root)] = r;
        stack.push_back({root, rootRow, 0});
        while (!stack.empty()) {
            Frame &f = stack.back();
            const auto &links = out[size_t(f.node)];
            if (f.next == links.size()) {
                stack.pop_back();
                continue;
            }
            const Link link = links[f.next++];
            if (link.owned < 0 || visited[size_t(link.owned)] == r)
                continue;
            visited[size_t(link.owned)] = r;
            const Model::Node &on = nodes[size_t(link.owned)];
            const Model::Edge &e = *link.edge;
            const QString share
                = e.pct ? Model::fmt(*e.pct) + QLatin1Char('%') : QStringLiteral("—");
            const int parentRow = f.row;
            const int row = int(m_rows.size());
            const int position = int(m_rows[size_t(parentRow)].children.size());
            m_rows.push_back(
                {parentRow, position, {}, on.id, on.name, link.edge, Model::isPerson(on)});
            m_rows[size_t(parentRow)].children.push_back(row);
            stack.push_back({link.owned, row, 0});
        }
    }
    endResetModel();
}

// Formatted when shown: a large tree has far more rows than ever reach the screen.
QString OwnershipTreeModel::shareText(const Row &row) const
{
    if (!row.link)
        return QString();
    return row.link->pct ? Model::fmt(*row.link->pct) + QLatin1Char('%') : QStringLiteral("—");
}

QModelIndex OwnershipTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const std::vector<int> &list
        = parent.isValid() ? m_rows[size_t(parent.internalId())].children : m_roots;
    if (row >= int(list.size()))
        return {};
    return createIndex(row, 0, quintptr(list[size_t(row)]));
}

QModelIndex OwnershipTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int p = m_rows[size_t(child.internalId())].parent;
    if (p < 0)
        return {};
    return createIndex(m_rows[size_t(p)].position, 0, quintptr(p));
}

int OwnershipTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_roots.size());
    if (parent.column() != 0)
        return 0;
    return int(m_rows[size_t(parent.internalId())].children.size());
}

int OwnershipTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant OwnershipTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &r = m_rows[size_t(index.internalId())];
    switch (role) {
    case Qt::DisplayRole:
        return r.name;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        if (r.parent < 0)
            return r.name + QStringLiteral(", ")
                   + (r.person ? Model::PERSON_KIND() : Model::COMPANY_KIND());
        return r.name + QStringLiteral(", ") + shareText(r);
    case NodeIdRole:
        return r.id;
    case ShareRole:
        return shareText(r);
    case IsRootRole:
        return r.parent < 0;
    case IsPersonRole:
        return r.person;
    default:
        return {};
    }
}

} // namespace Tenuro::Panels
