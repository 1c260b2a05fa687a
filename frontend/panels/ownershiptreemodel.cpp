#include "ownershiptreemodel.h"

#include "reachcount.h"

#include <model/values.h>

#include <algorithm>
#include <climits>

namespace Tenuro::Panels {

// What a report changes in the tree: nothing, the shares on some rows, or the rows themselves.
OwnershipTreeModel::Effect OwnershipTreeModel::effectOf(const Model::SchemeChangeSet &changes)
{
    // Names order the children and kinds show on the rows; the other texts show nowhere here.
    constexpr Model::NodeFields shownNodeFields{Model::NodeField::Name, Model::NodeField::Kind};
    Effect effect = Effect::None;
    for (const Model::SchemeChange &change : changes.changes) {
        if (std::holds_alternative<Model::ResetChange>(change))
            return Effect::Rows;
        if (const auto *n = std::get_if<Model::NodeChange>(&change)) {
            if (!n->before || !n->after || (n->fields & shownNodeFields).toInt() != 0)
                return Effect::Rows;
            continue;
        }
        const auto &e = std::get<Model::EdgeChange>(change);
        const bool ownerBefore = e.before && e.before->isOwner;
        const bool ownerAfter = e.after && e.after->isOwner;
        if (!ownerBefore && !ownerAfter)
            continue; // a link that only marks the sole executive body
        if (ownerBefore != ownerAfter || e.fields.testFlag(Model::EdgeField::Ends))
            return Effect::Rows;
        if (e.fields.testFlag(Model::EdgeField::Share))
            effect = Effect::Shares;
    }
    return effect;
}

// The same ownership links between the same nodes: rows, their order and the counts stay; the
// changed links take their new shares, and only the walked rows that show them are announced.
void OwnershipTreeModel::takeShares(const Model::Scheme &scheme,
                                    const Model::SchemeChangeSet &changes)
{
    std::vector<char> changed(m_links.size(), 0);
    bool any = false;
    for (const Model::SchemeChange &change : changes.changes) {
        const auto *e = std::get_if<Model::EdgeChange>(&change);
        if (!e)
            continue;
        // Links that only mark the sole executive body come and go without rows, but they move
        // the places of the links after them.
        if (e->added() && size_t(e->index) <= m_ordinal.size()) {
            m_ordinal.insert(m_ordinal.begin() + e->index, -1);
            continue;
        }
        if (e->removed() && size_t(e->index) < m_ordinal.size()) {
            m_ordinal.erase(m_ordinal.begin() + e->index);
            continue;
        }
        if (!e->after || !e->after->isOwner || !e->fields.testFlag(Model::EdgeField::Share)
            || size_t(e->index) >= m_ordinal.size())
            continue;
        const int owner = scheme.indexOf(e->after->ownerId);
        if (owner < 0)
            continue;
        // An owner's links are few; sorting them by name moved them within its range.
        const int ordinal = m_ordinal[size_t(e->index)];
        for (int k = m_first[size_t(owner)]; k < m_first[size_t(owner) + 1]; ++k) {
            Link &link = m_links[size_t(k)];
            if (link.edge == ordinal) {
                link.pct = e->after->pct;
                changed[size_t(k)] = 1;
                any = true;
            }
        }
    }
    if (!any)
        return;
    const QList<int> roles{ShareRole, Qt::ToolTipRole, Qt::AccessibleTextRole};
    for (size_t s = 0; s < m_branches.size(); ++s) {
        // Rows not walked yet read the new share when they are.
        if (!m_open[s] || !m_branches[s])
            continue;
        const std::vector<Row> &rows = *m_branches[s];
        for (size_t r = 0; r < rows.size(); ++r) {
            if (changed[size_t(rows[r].link)]) {
                const QModelIndex at = index(m_start[s] + 1 + int(r));
                emit dataChanged(at, at, roles);
            }
        }
    }
}

void OwnershipTreeModel::openAllAgain()
{
    if (std::find(m_open.begin(), m_open.end(), 0) != m_open.end())
        setAllOpen(true);
}

void OwnershipTreeModel::update(const Model::Scheme &scheme, const Model::SchemeChangeSet &changes)
{
    switch (effectOf(changes)) {
    case Effect::Rows:
        rebuild(scheme);
        return;
    case Effect::Shares:
    case Effect::None:
        break;
    }
    // Every change of the scheme opens the sections again; then the rows that show a changed
    // share are there to be announced.
    openAllAgain();
    takeShares(scheme, changes);
}

void OwnershipTreeModel::rebuild(const Model::Scheme &scheme)
{
    beginResetModel();
    // Copied, so that rows walked later never read a scheme that has changed since.
    m_nodes = scheme.nodes();
    m_rank.clear();
    const size_t n = m_nodes.size();
    m_roots.clear();
    m_first.assign(n + 1, 0);
    m_links.clear();
    m_sorted.assign(n, 0);
    m_ordinal.assign(scheme.edges().size(), -1);
    std::vector<std::optional<double>> shares;

    // Ownership links grouped by owner, in edge order; incoming counts for the roots.
    std::vector<int> incoming(n, 0);
    std::vector<std::pair<int, int>> ends; // owner, owned
    ends.reserve(scheme.edges().size());
    for (size_t i = 0; i < scheme.edges().size(); ++i) {
        const Model::Edge &e = scheme.edges()[i];
        if (!e.isOwner)
            continue;
        m_ordinal[i] = int(shares.size());
        shares.push_back(e.pct);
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
                m_links[size_t(fill[size_t(owner)]++)] = {owned, shares[k], int(k)};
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
