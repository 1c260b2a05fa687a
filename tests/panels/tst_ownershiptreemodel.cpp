#include "model/scheme.h"
#include "panels/ownershiptreemodel.h"
#include "panels/reachcount.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

using namespace Tenuro;
using Panels::OwnershipTreeModel;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A random scheme full of what the tree must survive: cycles, self links, parallel links,
// links naming no node and links that are not ownership. Ids are shuffled, so that the
// smallest id is not the first node.
Model::Json randomDocument(quint32 seed, int nodes, int links)
{
    QRandomGenerator random(seed);
    std::vector<int> ids(static_cast<size_t>(nodes));
    for (int i = 0; i < nodes; ++i)
        ids[size_t(i)] = 10 + i;
    std::shuffle(ids.begin(), ids.end(), random);
    Model::Json doc = Model::Json::object();
    doc["nodes"] = Model::Json::array();
    doc["edges"] = Model::Json::array();
    for (int id : ids)
        doc["nodes"].push_back({{"id", id}, {"name", "N" + std::to_string(id % 7)}});
    const auto anyEnd = [&] {
        // One end in twenty names no node.
        return random.bounded(20) == 0 ? 5 : ids[random.bounded(quint32(nodes))];
    };
    for (int k = 0; k < links; ++k) {
        const int owner = anyEnd();
        int owned = anyEnd();
        const quint32 kind = random.bounded(10);
        if (kind == 0)
            owned = owner;
        Model::Json link = {{"owner_id", owner},
                            {"owned_id", owned},
                            {"pct", 1 + int(random.bounded(50))},
                            {"isOwner", kind != 1}};
        doc["edges"].push_back(link);
        if (kind == 2)
            doc["edges"].push_back(link);
    }
    doc["nextId"] = 10 + nodes;
    return doc;
}

// The sections as the rules give them, one plain walk per root.
std::vector<std::pair<Model::NodeId, int>> plainSections(const Model::Scheme &scheme)
{
    std::map<Model::NodeId, int> incoming;
    std::map<Model::NodeId, std::vector<Model::NodeId>> owned;
    for (const Model::Edge &e : scheme.edges()) {
        if (!e.isOwner)
            continue;
        ++incoming[e.ownedId];
        owned[e.ownerId].push_back(e.ownedId);
    }
    std::vector<Model::NodeId> roots;
    for (const Model::Node &n : scheme.nodes()) {
        if (!incoming.count(n.id))
            roots.push_back(n.id);
    }
    if (roots.empty() && !scheme.nodes().empty()) {
        Model::NodeId smallest = scheme.nodes().front().id;
        for (const Model::Node &n : scheme.nodes())
            smallest = std::min(smallest, n.id);
        roots.push_back(smallest);
    }
    std::vector<std::pair<Model::NodeId, int>> sections;
    for (Model::NodeId root : roots) {
        std::set<Model::NodeId> seen{root};
        std::vector<Model::NodeId> stack{root};
        int rows = 0;
        while (!stack.empty()) {
            const Model::NodeId v = stack.back();
            stack.pop_back();
            for (Model::NodeId w : owned[v]) {
                if (scheme.contains(w) && seen.insert(w).second) {
                    ++rows;
                    stack.push_back(w);
                }
            }
        }
        sections.emplace_back(root, rows);
    }
    return sections;
}

// Every row as text: what the view paints and what a screen reader reads.
QStringList lines(const OwnershipTreeModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex i = model.index(r);
        out << QString(i.data(OwnershipTreeModel::DepthRole).toInt(), u' ')
                   + i.data(Qt::AccessibleTextRole).toString() + u'|'
                   + i.data(OwnershipTreeModel::ShareRole).toString();
    }
    return out;
}

// Keeps the reports of the scheme's operations, as the editor session receives them.
struct ChangeRecorder final : Model::SchemeObserver
{
    explicit ChangeRecorder(Model::Scheme &scheme)
        : m_scheme(scheme)
    {
        scheme.addObserver(this);
    }
    ~ChangeRecorder() override { m_scheme.removeObserver(this); }
    void schemeChanged(const Model::SchemeChangeSet &changes) override
    {
        Model::SchemeChangeSet copy = changes;
        all.merge(std::move(copy));
    }

    Model::Scheme &m_scheme;
    Model::SchemeChangeSet all;
};

enum Edit {
    MoveNode,
    ChangeNote,
    AddEioLink,
    ChangeShare,
    ClearShare,
    RenameNode,
    ChangeKind,
    RetargetLink,
    DropOwnership,
    ReorderLinks,
    AddNode,
};

void apply(Model::Scheme &scheme, int edit)
{
    Model::Node first = *scheme.node(1);
    Model::Edge link = scheme.edges().front();
    const QString firstLink = link.id;
    const auto node3 = [&scheme](auto change) {
        Model::Node n = *scheme.node(3);
        change(n);
        return n;
    };
    switch (Edit(edit)) {
    case MoveNode:
        first.x += 40;
        first.y -= 12;
        first.w += 10;
        scheme.setNode(first, Model::NodeField::Position | Model::NodeField::Size);
        break;
    case ChangeNote:
        first.extra = QStringLiteral("другое");
        first.inn = QStringLiteral("7707");
        scheme.setNode(first, Model::NodeField::Extra | Model::NodeField::Inn);
        break;
    case AddEioLink:
        scheme.addEdge({{"owner_id", 2}, {"owned_id", 3}, {"isOwner", false}, {"isEio", true}});
        break;
    case ChangeShare:
        link.pct = 55;
        scheme.setEdge(link, Model::EdgeField::Share);
        break;
    case ClearShare:
        link.pct.reset();
        scheme.setEdge(link, Model::EdgeField::Share);
        break;
    case RenameNode:
        scheme.setNode(node3([](Model::Node &n) { n.name = QStringLiteral("В"); }),
                       Model::NodeField::Name);
        break;
    case ChangeKind:
        scheme.setNode(node3([](Model::Node &n) { n.kind = QStringLiteral("Компания"); }),
                       Model::NodeField::Kind);
        break;
    case RetargetLink:
        link.ownedId = 4;
        scheme.setEdge(link, Model::EdgeField::Ends);
        break;
    case DropOwnership:
        link.isOwner = false;
        scheme.setEdge(link, Model::EdgeField::Marks);
        break;
    case ReorderLinks: {
        const Model::Json record
            = {{"owner_id", 1}, {"owned_id", 2}, {"pct", 50}, {"isOwner", true}};
        scheme.removeEdge(firstLink);
        scheme.addEdge(record);
        break;
    }
    case AddNode:
        scheme.addNode({{"id", 9}, {"name", "Д"}});
        break;
    }
}

} // namespace

class tst_OwnershipTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void sectionsMatchPlainWalk_data();
    void sectionsMatchPlainWalk();
    void reachCountsInBands_data();
    void reachCountsInBands();
    void rebuildFollowsWhatIsShown_data();
    void rebuildFollowsWhatIsShown();
    void shareEditAnnouncesOnlyItsRows();
    void eioLinksMoveLaterLinksPlaces();
    void matchAgreesWithTheRowByRowSearch_data();
    void matchAgreesWithTheRowByRowSearch();
};

void tst_OwnershipTreeModel::sectionsMatchPlainWalk_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("links");
    QTest::newRow("sparse, many roots") << 1u << 60 << 50;
    QTest::newRow("tangled") << 2u << 80 << 400;
    QTest::newRow("everyone owned") << 3u << 40 << 600;
    QTest::newRow("large") << 4u << 1500 << 2500;
}

void tst_OwnershipTreeModel::sectionsMatchPlainWalk()
{
    QFETCH(quint32, seed);
    QFETCH(int, nodes);
    QFETCH(int, links);
    Model::Scheme scheme;
    scheme.loadDocument(randomDocument(seed, nodes, links));
    OwnershipTreeModel model;
    model.rebuild(scheme);
    const auto expected = plainSections(scheme);
    QCOMPARE(model.sectionCount(), int(expected.size()));
    for (int s = 0; s < model.sectionCount(); ++s) {
        const int header = model.headerRow(s);
        QCOMPARE(model.index(header).data(OwnershipTreeModel::NodeIdRole).toLongLong(),
                 expected[size_t(s)].first);
        QCOMPARE(model.sectionRows(s) - 1, expected[size_t(s)].second);
        // The walked rows agree with the count: each node once, the root never.
        std::set<qlonglong> ids{expected[size_t(s)].first};
        for (int r = header + 1; r < header + model.sectionRows(s); ++r) {
            const QModelIndex i = model.index(r);
            QVERIFY(i.data(OwnershipTreeModel::DepthRole).toInt() >= 1);
            QVERIFY(ids.insert(i.data(OwnershipTreeModel::NodeIdRole).toLongLong()).second);
        }
    }
}

void tst_OwnershipTreeModel::reachCountsInBands_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("links");
    QTest::addColumn<int>("budget");
    QTest::newRow("one word per group") << 5u << 300 << 450 << 8;
    QTest::newRow("a few words per group") << 6u << 700 << 2000 << 2000;
    QTest::newRow("all in one band") << 7u << 200 << 600 << (1 << 20);
    QTest::newRow("no links") << 8u << 70 << 0 << 8;
}

// Every node as a start, against a plain walk, with bands from one word wide to all columns.
void tst_OwnershipTreeModel::reachCountsInBands()
{
    QFETCH(quint32, seed);
    QFETCH(int, nodes);
    QFETCH(int, links);
    QFETCH(int, budget);
    QRandomGenerator random(seed);
    std::vector<std::vector<int>> out(static_cast<size_t>(nodes));
    for (int k = 0; k < links; ++k) {
        const int v = int(random.bounded(quint32(nodes)));
        // Mostly forward, so that long chains and large groups both occur.
        const int w = random.bounded(4) == 0 ? int(random.bounded(quint32(nodes)))
                                             : std::min(nodes - 1, v + 1 + int(random.bounded(3)));
        out[size_t(v)].push_back(w);
        if (k % 11 == 0)
            out[size_t(v)].push_back(w);
    }
    std::vector<int> offsets{0};
    std::vector<int> targets;
    for (const auto &row : out) {
        targets.insert(targets.end(), row.begin(), row.end());
        offsets.push_back(int(targets.size()));
    }
    std::vector<int> starts(static_cast<size_t>(nodes));
    std::iota(starts.begin(), starts.end(), 0);
    const std::vector<int> counts = Panels::reachCounts(offsets, targets, starts, size_t(budget));
    for (int s = 0; s < nodes; ++s) {
        std::vector<char> seen(size_t(nodes), 0);
        std::vector<int> stack{s};
        seen[size_t(s)] = 1;
        int reached = 1;
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int w : out[size_t(v)]) {
                if (!seen[size_t(w)]) {
                    seen[size_t(w)] = 1;
                    ++reached;
                    stack.push_back(w);
                }
            }
        }
        QCOMPARE(counts[size_t(s)], reached);
    }
}

void tst_OwnershipTreeModel::rebuildFollowsWhatIsShown_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("closedBefore");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("textsChanged");
    QTest::newRow("node moved and resized") << int(MoveNode) << false << false << false;
    QTest::newRow("note and inn changed") << int(ChangeNote) << false << false << false;
    QTest::newRow("eio-only link added") << int(AddEioLink) << false << false << false;
    QTest::newRow("moved while closed") << int(MoveNode) << true << true << false;
    QTest::newRow("share changed") << int(ChangeShare) << false << false << true;
    QTest::newRow("share cleared") << int(ClearShare) << false << false << true;
    QTest::newRow("share changed while closed") << int(ChangeShare) << true << true << true;
    QTest::newRow("node renamed") << int(RenameNode) << false << true << false;
    QTest::newRow("kind changed") << int(ChangeKind) << false << true << false;
    QTest::newRow("link retargeted") << int(RetargetLink) << false << true << false;
    QTest::newRow("link no longer ownership") << int(DropOwnership) << false << true << false;
    QTest::newRow("links reordered") << int(ReorderLinks) << false << true << false;
    QTest::newRow("node added") << int(AddNode) << false << true << false;
}

// An update touches the view only for what it shows, and shows what a fresh model would.
void tst_OwnershipTreeModel::rebuildFollowsWhatIsShown()
{
    QFETCH(int, edit);
    QFETCH(bool, closedBefore);
    QFETCH(bool, reset);
    QFETCH(bool, textsChanged);
    Model::Scheme scheme;
    scheme.loadDocument(Model::Json::parse(R"({"nodes":[
        {"id":1,"name":"А"},{"id":2,"name":"Б"},{"id":3,"name":"Б","kind":"Физлицо"},
        {"id":4,"name":"Г"}],
        "edges":[{"owner_id":1,"owned_id":2,"pct":50,"isOwner":true},
                 {"owner_id":1,"owned_id":3,"pct":20,"isOwner":true},
                 {"owner_id":2,"owned_id":4,"pct":30,"isOwner":true},
                 {"owner_id":3,"owned_id":4,"isOwner":true},
                 {"owner_id":4,"owned_id":2,"isOwner":false,"isEio":true}],"nextId":5})"));
    OwnershipTreeModel model;
    model.rebuild(scheme);
    lines(model); // the rows are walked, as when shown
    if (closedBefore)
        model.setAllOpen(false);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    {
        ChangeRecorder recorder(scheme);
        apply(scheme, edit);
        model.update(scheme, recorder.all);
    }
    QCOMPARE(resets.count() > 0, reset);
    QCOMPARE(changes.count() > 0, textsChanged);
    for (int s = 0; s < model.sectionCount(); ++s)
        QVERIFY(model.isOpen(s));
    OwnershipTreeModel fresh;
    fresh.rebuild(scheme);
    QCOMPARE(lines(model), lines(fresh));
}

// A link shown under two roots: a share edit keeps every row and announces exactly the two rows
// that show the link.
void tst_OwnershipTreeModel::shareEditAnnouncesOnlyItsRows()
{
    Model::Scheme scheme;
    scheme.loadDocument(Model::Json::parse(R"({"nodes":[
        {"id":1,"name":"Р1"},{"id":2,"name":"Р2"},{"id":3,"name":"А"},{"id":4,"name":"Б"},
        {"id":5,"name":"В"}],
        "edges":[{"owner_id":1,"owned_id":3,"pct":10,"isOwner":true},
                 {"owner_id":2,"owned_id":3,"pct":20,"isOwner":true},
                 {"owner_id":3,"owned_id":5,"pct":30,"isOwner":true},
                 {"owner_id":3,"owned_id":4,"pct":40,"isOwner":true}],"nextId":6})"));
    OwnershipTreeModel model;
    model.rebuild(scheme);
    const QStringList before = lines(model);
    QCOMPARE(before.size(), 8); // two headers, А Б В under each
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    Model::Edge link = scheme.edges()[2]; // А → В
    link.pct = 35.5;
    {
        ChangeRecorder recorder(scheme);
        scheme.setEdge(link, Model::EdgeField::Share);
        model.update(scheme, recorder.all);
    }
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 0);
    QList<int> announced;
    for (const QList<QVariant> &signal : std::as_const(changes)) {
        const auto from = signal[0].value<QModelIndex>();
        const auto to = signal[1].value<QModelIndex>();
        for (int r = from.row(); r <= to.row(); ++r)
            announced << r;
    }
    std::sort(announced.begin(), announced.end());
    QCOMPARE(announced, (QList<int>{3, 7}));
    QStringList expected = before;
    expected[3] = s("  В, 35.5%|35.5%");
    expected[7] = s("  В, 35.5%|35.5%");
    QCOMPARE(lines(model), expected);
}

// A link that only marks the sole executive body, added before an ownership link, moves that
// link's place in the scheme; a later share edit of it still reaches its row.
void tst_OwnershipTreeModel::eioLinksMoveLaterLinksPlaces()
{
    Model::Scheme scheme;
    scheme.loadDocument(Model::Json::parse(R"({"nodes":[
        {"id":1,"name":"А"},{"id":2,"name":"Б"},{"id":3,"name":"В"}],
        "edges":[{"owner_id":2,"owned_id":3,"isOwner":false,"isEio":true},
                 {"owner_id":1,"owned_id":2,"pct":10,"isOwner":true}],"nextId":4})"));
    OwnershipTreeModel model;
    model.rebuild(scheme);
    lines(model);
    ChangeRecorder recorder(scheme);
    const QString eio = scheme.edges().front().id;
    scheme.removeEdge(eio);
    model.update(scheme, std::exchange(recorder.all, {}));
    Model::Edge link = scheme.edges().front();
    link.pct = 15;
    scheme.setEdge(link, Model::EdgeField::Share);
    model.update(scheme, std::exchange(recorder.all, {}));
    OwnershipTreeModel fresh;
    fresh.rebuild(scheme);
    QCOMPARE(lines(model), lines(fresh));
}

void tst_OwnershipTreeModel::matchAgreesWithTheRowByRowSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("start"); // percent of the rows
    QTest::addColumn<int>("hits");
    QTest::addColumn<bool>("any");
    const int wrap = Qt::MatchWrap;
    const int startsWith = Qt::MatchStartsWith;
    const int caseSensitive = Qt::MatchCaseSensitive;
    QTest::newRow("type-ahead") << s("n3") << (startsWith | wrap) << 40 << 1 << true;
    QTest::newRow("type-ahead wraps") << s("N6") << (startsWith | wrap) << 99 << 1 << true;
    QTest::newRow("all, from the middle round")
        << s("N1") << (startsWith | wrap) << 50 << -1 << true;
    QTest::newRow("no wrap, past the last") << s("N6") << startsWith << 99 << 1 << true;
    QTest::newRow("no name matches") << s("Я") << (startsWith | wrap) << 5 << 1 << false;
    QTest::newRow("case matters") << s("n3") << (startsWith | caseSensitive) << 0 << -1 << false;
    QTest::newRow("case kept") << s("N3") << (startsWith | caseSensitive) << 0 << -1 << true;
    QTest::newRow("all that end so") << s("5") << int(Qt::MatchEndsWith) << 0 << -1 << true;
    QTest::newRow("exact names") << s("n2") << int(Qt::MatchFixedString) << 10 << 7 << true;
    QTest::newRow("contains") << s("4") << (int(Qt::MatchContains) | wrap) << 60 << 25 << true;
    QTest::newRow("by wildcard") << s("N?") << (int(Qt::MatchWildcard) | wrap) << 60 << 3 << true;
}

// Named rows are found as Qt's own row-by-row search finds them, in the same order.
void tst_OwnershipTreeModel::matchAgreesWithTheRowByRowSearch()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(int, start);
    QFETCH(int, hits);
    QFETCH(bool, any);
    Model::Scheme scheme;
    scheme.loadDocument(randomDocument(9, 150, 300));
    OwnershipTreeModel model;
    model.rebuild(scheme);
    model.setOpen(1, false);
    QVERIFY(model.rowCount() > 500);
    const QModelIndex from = model.index(model.rowCount() * start / 100);
    const auto f = Qt::MatchFlags(flags);
    const QModelIndexList found = model.match(from, Qt::DisplayRole, text, hits, f);
    QCOMPARE(found, model.QAbstractItemModel::match(from, Qt::DisplayRole, text, hits, f));
    QCOMPARE(!found.isEmpty(), any);
}

QTEST_GUILESS_MAIN(tst_OwnershipTreeModel)
#include "tst_ownershiptreemodel.moc"
