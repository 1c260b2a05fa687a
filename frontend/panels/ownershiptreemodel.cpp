#include "ownershiptreemodel.h"

#include "reachcount.h"

#include <model/values.h>

#include <algorithm>
#include <bit>
#include <climits>

namespace Tenuro::Panels {

namespace {

// Shares compared bit for bit, so that a share that reads as no number still equals itself.
bool sameShare(const std::optional<double> &a, const std::optional<double> &b)
{
    return a.has_value() == b.has_value()
           && (!a || std::bit_cast<quint64>(*a) == std::bit_cast<quint64>(*b));
}

} // namespace

bool OwnershipTreeModel::sameNodes(const Model::Scheme &scheme) const
{
    const std::vector<Model::Node> &nodes = scheme.nodes();
    if (nodes.size() != m_nodes.size())
        return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Model::Node &a = nodes[i];
        const Model::Node &b = m_nodes[i];
        if (a.id != b.id || a.name != b.name || Model::isPerson(a) != Model::isPerson(b))
            return false;
    }
    return true;
}

OwnershipTreeModel::LinkChange OwnershipTreeModel::linkChange(const Model::Scheme &scheme) const
{
    LinkChange change = LinkChange::None;
    size_t k = 0;
    for (const Model::Edge &e : scheme.edges()) {
        if (!e.isOwner)
            continue;
        if (k == m_shown.size())
            return LinkChange::Ends;
        const ShownLink &s = m_shown[k++];
        if (s.owner != e.ownerId || s.owned != e.ownedId)
            return LinkChange::Ends;
        if (!sameShare(s.pct, e.pct))
            change = LinkChange::Shares;
    }
    return k == m_shown.size() ? change : LinkChange::Ends;
}

// The same links between the same nodes: rows, their order and the counts stay; only the
// shares are taken anew.
void OwnershipTreeModel::takeShares(const Model::Scheme &scheme)
{
    std::vector<int> slot(m_shown.size(), -1);
    for (size_t i = 0; i < m_links.size(); ++i)
        slot[size_t(m_links[i].edge)] = int(i);
    size_t k = 0;
    for (const Model::Edge &e : scheme.edges()) {
        if (!e.isOwner)
            continue;
        m_shown[k].pct = e.pct;
        if (slot[k] >= 0)
            m_links[size_t(slot[k])].pct = e.pct;
        ++k;
    }
}

void OwnershipTreeModel::openAllAgain()
{
    if (std::find(m_open.begin(), m_open.end(), 0) != m_open.end())
        setAllOpen(true);
}

void OwnershipTreeModel::rebuild(const Model::Scheme &scheme)
{
    const bool nodesKept = sameNodes(scheme);
    const LinkChange change = nodesKept ? linkChange(scheme) : LinkChange::Ends;
    if (change != LinkChange::Ends) {
        if (change == LinkChange::Shares) {
            takeShares(scheme);
            if (rowCount() > 0)
                emit dataChanged(index(0), index(rowCount() - 1),
                                 {ShareRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
        }
        openAllAgain();
        return;
    }
    beginResetModel();
    if (!nodesKept) {
        // Copied, so that rows walked later never read a scheme that has changed since.
        m_nodes = scheme.nodes();
        m_rank.clear();
    }
    const size_t n = m_nodes.size();
    m_roots.clear();
    m_first.assign(n + 1, 0);
    m_links.clear();
    m_shown.clear();
    m_sorted.assign(n, 0);

    // Ownership links grouped by owner, in edge order; incoming counts for the roots.
    std::vector<int> incoming(n, 0);
    std::vector<std::pair<int, int>> ends; // owner, owned
    ends.reserve(scheme.edges().size());
    for (const Model::Edge &e : scheme.edges()) {
        if (!e.isOwner)
            continue;
        m_shown.push_back({e.ownerId, e.ownedId, e.pct});
        const int owned = scheme.indexOf(e.ownedId);
        if (owned >= 0)
            ++incoming[size_t(owned)];
        const int owner = scheme.indexOf(e.ownerId);
        ends.emplace_back(owner, owned);
        if (owner >= 0)
            ++m_first[size_t(owner) + 1];
    }
    for (size_t i = 0; i < n; ++i)
        m_first[i + 1] += m_first[i];
    m_links.resize(size_t(m_first[n]));
    {
        std::vector<int> fill(m_first.begin(), m_first.end() - 1);
        for (size_t k = 0; k < ends.size(); ++k) {
            const auto [owner, owned] = ends[k];
            if (owner >= 0)
                m_links[size_t(fill[size_t(owner)]++)] = {owned, m_shown[k].pct, int(k)};
        }
    }

    for (size_t i = 0; i < n; ++i) {
        if (incoming[i] == 0)
            m_roots.push_back(int(i));
    }
    if (m_roots.empty() && n > 0) {
        size_t smallest = 0;
        for (size_t i = 1; i < n; ++i) {
            if (m_nodes[i].id < m_nodes[smallest].id)
                smallest = i;
        }
        m_roots.push_back(int(smallest));
    }

    // A section lists every node reachable from its root once, so its size is that of the
    // reachable set, whatever the order of the walk; the root itself is the header.
    std::vector<int> offsets(n + 1, 0);
    std::vector<int> targets;
    targets.reserve(m_links.size());
    for (size_t v = 0; v < n; ++v) {
        for (int k = m_first[v]; k < m_first[v + 1]; ++k) {
            if (m_links[size_t(k)].owned >= 0)
                targets.push_back(m_links[size_t(k)].owned);
        }
        offsets[v + 1] = int(targets.size());
    }
    m_branchRows = reachCounts(offsets, targets, m_roots);
    for (int &rows : m_branchRows)
        --rows;
    m_open.assign(m_roots.size(), 1);
    m_branches.assign(m_roots.size(), std::nullopt);
    placeSections();
    endResetModel();
}

void OwnershipTreeModel::placeSections()
{
    m_start.assign(m_roots.size() + 1, 0);
    for (size_t s = 0; s < m_roots.size(); ++s)
        m_start[s + 1] = m_start[s] + 1 + (m_open[s] ? m_branchRows[s] : 0);
}

int OwnershipTreeModel::totalRows() const
{
    int rows = 0;
    for (int b : m_branchRows)
        rows += 1 + b;
    return rows;
}

int OwnershipTreeModel::sectionOfRow(int row) const
{
    return int(std::upper_bound(m_start.begin(), m_start.end(), row) - m_start.begin()) - 1;
}

void OwnershipTreeModel::setOpen(int s, bool open)
{
    if (s < 0 || s >= sectionCount() || bool(m_open[size_t(s)]) == open)
        return;
    const int first = m_start[size_t(s)] + 1;
    const int last = first + m_branchRows[size_t(s)] - 1;
    if (last < first) {
        m_open[size_t(s)] = open;
        emit dataChanged(index(first - 1), index(first - 1), {IsOpenRole});
        return;
    }
    if (open)
        beginInsertRows({}, first, last);
    else
        beginRemoveRows({}, first, last);
    m_open[size_t(s)] = open;
    placeSections();
    if (open)
        endInsertRows();
    else
        endRemoveRows();
    emit dataChanged(index(first - 1), index(first - 1), {IsOpenRole});
}

void OwnershipTreeModel::setAllOpen(bool open)
{
    beginResetModel();
    std::fill(m_open.begin(), m_open.end(), char(open));
    placeSections();
    endResetModel();
}

// Children in name order, equal names in edge order; sorted when a walk first reaches their
// owner. The ranks last as long as the names do.
void OwnershipTreeModel::sortChildren(int v) const
{
    if (m_sorted[size_t(v)])
        return;
    m_sorted[size_t(v)] = 1;
    const auto begin = m_links.begin() + m_first[size_t(v)];
    const auto end = m_links.begin() + m_first[size_t(v) + 1];
    if (end - begin < 2)
        return;
    if (m_rank.empty()) {
        std::vector<const Model::Node *> all;
        all.reserve(m_nodes.size());
        for (const Model::Node &node : m_nodes)
            all.push_back(&node);
        m_rank = Model::nameRanks(all);
    }
    // Edge order breaks ties, so a plain sort is stable and needs no buffer per node.
    std::sort(begin, end, [this](const Link &a, const Link &b) {
        const int ra = a.owned < 0 ? INT_MAX : m_rank[size_t(a.owned)];
        const int rb = b.owned < 0 ? INT_MAX : m_rank[size_t(b.owned)];
        return ra != rb ? ra < rb : a.edge < b.edge;
    });
}

const std::vector<OwnershipTreeModel::Row> &OwnershipTreeModel::branch(int s) const
{
    std::optional<std::vector<Row>> &cached = m_branches[size_t(s)];
    if (cached)
        return *cached;
    std::vector<Row> rows;
    rows.reserve(size_t(m_branchRows[size_t(s)]));
    std::vector<char> visited(m_nodes.size(), 0);
    struct Frame
    {
        int node;
        int next; // the next link to look at
        int depth;
    };
    const int root = m_roots[size_t(s)];
    visited[size_t(root)] = 1;
    sortChildren(root);
    std::vector<Frame> stack{{root, m_first[size_t(root)], 0}};
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next == m_first[size_t(f.node) + 1]) {
            stack.pop_back();
            continue;
        }
        const int link = f.next++;
        const int owned = m_links[size_t(link)].owned;
        if (owned < 0 || visited[size_t(owned)])
            continue;
        visited[size_t(owned)] = 1;
        const int depth = f.depth + 1;
        rows.push_back({owned, link, depth});
        sortChildren(owned);
        stack.push_back({owned, m_first[size_t(owned)], depth});
    }
    cached = std::move(rows);
    return *cached;
}

// Formatted when shown: a large tree has far more rows than ever reach the screen.
QString OwnershipTreeModel::shareText(int link) const
{
    const std::optional<double> &pct = m_links[size_t(link)].pct;
    return pct ? Model::fmt(*pct) + QLatin1Char('%') : QStringLiteral("—");
}

int OwnershipTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_start.empty() ? 0 : m_start.back();
}

QVariant OwnershipTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int s = sectionOfRow(index.row());
    const int offset = index.row() - m_start[size_t(s)];
    if (offset == 0) {
        const Model::Node &node = m_nodes[size_t(m_roots[size_t(s)])];
        switch (role) {
        case Qt::DisplayRole:
            return node.name;
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return node.name + QStringLiteral(", ") + Model::kindLabel(node);
        case NodeIdRole:
            return node.id;
        case ShareRole:
            return QString();
        case IsRootRole:
            return true;
        case IsPersonRole:
            return Model::isPerson(node);
        case DepthRole:
            return 0;
        case IsOpenRole:
            return bool(m_open[size_t(s)]);
        case HasBranchRole:
            return m_branchRows[size_t(s)] > 0;
        default:
            return {};
        }
    }
    const std::vector<Row> &rows = branch(s);
    if (size_t(offset - 1) >= rows.size())
        return {};
    const Row &r = rows[size_t(offset - 1)];
    const Model::Node &node = m_nodes[size_t(r.node)];
    switch (role) {
    case Qt::DisplayRole:
        return node.name;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return node.name + QStringLiteral(", ") + shareText(r.link);
    case NodeIdRole:
        return node.id;
    case ShareRole:
        return shareText(r.link);
    case IsRootRole:
        return false;
    case IsPersonRole:
        return Model::isPerson(node);
    case DepthRole:
        return r.depth;
    default:
        return {};
    }
}

QModelIndexList OwnershipTreeModel::match(const QModelIndex &start, int role, const QVariant &value,
                                          int hits, Qt::MatchFlags flags) const
{
    const int type = flags.toInt() & Qt::MatchTypeMask;
    if (role != Qt::DisplayRole || start.parent().isValid() || (flags & Qt::MatchRecursive)
        || (type != Qt::MatchStartsWith && type != Qt::MatchEndsWith && type != Qt::MatchFixedString
            && type != Qt::MatchContains))
        return QAbstractListModel::match(start, role, value, hits, flags);
    // A row shows its node's name, so a node's name decides all its rows.
    const QString text = value.toString();
    const Qt::CaseSensitivity cs
        = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<char> hit(m_nodes.size(), 0);
    bool any = false;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const QString &name = m_nodes[i].name;
        switch (type) {
        case Qt::MatchStartsWith:
            hit[i] = name.startsWith(text, cs);
            break;
        case Qt::MatchEndsWith:
            hit[i] = name.endsWith(text, cs);
            break;
        case Qt::MatchFixedString:
            hit[i] = name.compare(text, cs) == 0;
            break;
        default:
            hit[i] = name.contains(text, cs);
            break;
        }
        any = any || hit[i];
    }
    QModelIndexList found;
    if (!any || hits == 0)
        return found;
    const int from = std::max(0, start.row());
    collect(from, rowCount(), hit, hits, found);
    if (flags & Qt::MatchWrap)
        collect(0, from, hit, hits, found);
    return found;
}

// Rows from..to-1 whose node is hit, until there are `hits` of them (-1: all).
void OwnershipTreeModel::collect(int from, int to, const std::vector<char> &hit, int hits,
                                 QModelIndexList &found) const
{
    if (hits > 0 && found.size() >= hits)
        return;
    for (int s = from < to ? sectionOfRow(from) : sectionCount(); s < sectionCount(); ++s) {
        const int first = std::max(from, m_start[size_t(s)]);
        const int end = std::min(to, m_start[size_t(s) + 1]);
        if (first >= end)
            break;
        for (int row = first; row < end; ++row) {
            const int offset = row - m_start[size_t(s)];
            const int node = offset == 0 ? m_roots[size_t(s)] : branch(s)[size_t(offset - 1)].node;
            if (hit[size_t(node)]) {
                found.append(index(row));
                if (hits > 0 && found.size() >= hits)
                    return;
            }
        }
    }
}

} // namespace Tenuro::Panels
