#include "scheme.h"

#include "jsonwriter.h"
#include "values.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <string_view>

namespace Tenuro::Model {

namespace {

const Json &missingMember()
{
    static const Json missing; // null
    return missing;
}

const Json &member(const Json &record, const char *key)
{
    if (!record.is_object())
        return missingMember();
    const auto it = record.find(key);
    return it == record.end() ? missingMember() : *it;
}

// The members of a record that the loader reads, found in one pass over the record: a load
// reads every field of thousands of records.
template<size_t N>
class RecordFields
{
public:
    RecordFields(const Json &record, const std::array<std::string_view, N> &keys)
    {
        if (!record.is_object())
            return;
        for (const auto &[key, value] : record.template get_ref<const Json::object_t &>()) {
            for (size_t i = 0; i < N; ++i) {
                if (!m_values[i] && key == keys[i]) {
                    m_values[i] = &value;
                    break;
                }
            }
        }
    }

    bool has(size_t field) const { return m_values[field] != nullptr; }
    const Json &operator[](size_t field) const
    {
        return m_values[field] ? *m_values[field] : missingMember();
    }

private:
    std::array<const Json *, N> m_values{};
};

// Field numbers of the records, in the order of the key lists below.
struct NodeKey
{
    enum : size_t { Id, Name, Kind, Ogrn, Inn, Extra, ColorTheme, NodeShape, X, Y, W, H };
};
constexpr std::array<std::string_view, 12> NODE_KEYS{
    "id", "name", "kind", "ogrn", "inn", "extra", "colorTheme", "nodeShape", "x", "y", "w", "h"};

struct EdgeKey
{
    enum : size_t { Id, OwnerId, OwnedId, Pct, IsOwner, IsEio, BendPoints, LabelT, LabelW };
};
constexpr std::array<std::string_view, 9> EDGE_KEYS{
    "id", "owner_id", "owned_id", "pct", "isOwner", "isEio", "bendPoints", "labelT", "labelW"};

// Text of a plain value; numbers and truth values as they would be written.
QString textOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return QString::fromStdString(formatJsonNumber(value.get<double>()));
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString textOr(const Json &value, const QString &fallback)
{
    const QString text = textOf(value);
    return text.isEmpty() ? fallback : text;
}

// Ids are whole numbers from 1 up; anything else names no node.
NodeId idOf(double number)
{
    if (!std::isfinite(number) || number < 1 || number > 9.0e15 || std::floor(number) != number)
        return 0;
    return NodeId(number);
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

bool isColorThemeKey(const QString &key)
{
    static const QStringList keys{QStringLiteral("default"), QStringLiteral("electric"),
                                  QStringLiteral("emerald"), QStringLiteral("amber"),
                                  QStringLiteral("coral"),   QStringLiteral("violet")};
    return keys.contains(key);
}

QString randomEdgeId()
{
    // "e" and up to seven base-36 digits of a random fraction.
    static const char16_t digits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    char16_t id[8] = {u'e'};
    qsizetype length = 1;
    double fraction = QRandomGenerator::global()->generateDouble();
    for (int i = 0; i < 7 && fraction > 0; ++i) {
        fraction *= 36;
        const int digit = int(fraction);
        fraction -= digit;
        id[length++] = digits[digit];
    }
    return QString(reinterpret_cast<const QChar *>(id), length);
}

} // namespace

Scheme::Scheme()
    : m_metrics(&m_approxMetrics)
{}

const Node *Scheme::node(NodeId id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_nodes[size_t(i)];
}

Node *Scheme::node(NodeId id)
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_nodes[size_t(i)];
}

const Edge *Scheme::edge(const QString &edgeId) const
{
    for (const Edge &e : m_edges)
        if (e.id == edgeId)
            return &e;
    return nullptr;
}

Edge *Scheme::edge(const QString &edgeId)
{
    for (Edge &e : m_edges)
        if (e.id == edgeId)
            return &e;
    return nullptr;
}

const Node &Scheme::addNode(const Json &record)
{
    return addNode(record, nullptr);
}

const Node &Scheme::addNode(const Json &record, const QPointF *defaultPos)
{
    const RecordFields fields(record, NODE_KEYS);
    Node n;
    NodeId id = 0;
    if (truth(fields[NodeKey::Id]))
        id = idOf(numberForm(fields[NodeKey::Id]));
    if (id == 0)
        id = m_nextId++;
    if (id >= m_nextId)
        m_nextId = id + 1;
    n.id = id;
    n.name = textOr(fields[NodeKey::Name], QStringLiteral("Новый узел"));
    n.kind = textOr(fields[NodeKey::Kind], COMPANY_KIND());
    n.ogrn = textOf(fields[NodeKey::Ogrn]);
    n.inn = textOf(fields[NodeKey::Inn]);
    n.extra = textOf(fields[NodeKey::Extra]);
    const QString theme = textOf(fields[NodeKey::ColorTheme]);
    n.colorTheme = isColorThemeKey(theme) ? theme : QStringLiteral("default");
    n.nodeShape = normNodeShape(textOf(fields[NodeKey::NodeShape]));
    // A document's node without a coordinate takes its default position, each axis on its own.
    const auto coordinate = [&](size_t field, double fallback) {
        if (defaultPos && fields[field].is_null())
            return fallback;
        return fields.has(field) ? finiteOr(numberForm(fields[field]), 0) : 0.0;
    };
    n.x = coordinate(NodeKey::X, defaultPos ? defaultPos->x() : 0);
    n.y = coordinate(NodeKey::Y, defaultPos ? defaultPos->y() : 0);
    n.w = fields[NodeKey::W].is_null() ? W : finiteOr(numberForm(fields[NodeKey::W]), W);
    n.h = fields[NodeKey::H].is_null() ? DEFAULT_NODE_H
                                       : finiteOr(numberForm(fields[NodeKey::H]), DEFAULT_NODE_H);
    layout(*m_metrics, n);

    const int existing = indexOf(id);
    Node *stored = nullptr;
    if (existing >= 0) {
        m_nodes[size_t(existing)] = std::move(n);
        stored = &m_nodes[size_t(existing)];
    } else {
        m_index.insert(id, int(m_nodes.size()));
        m_nodes.push_back(std::move(n));
        stored = &m_nodes.back();
    }
    if (m_observer)
        m_observer->nodeAdded(*stored);
    return *stored;
}

const Edge &Scheme::addEdge(const Json &record)
{
    const RecordFields fields(record, EDGE_KEYS);
    Edge e;
    e.id = truth(fields[EdgeKey::Id]) ? textOf(fields[EdgeKey::Id]) : QString();
    if (e.id.isEmpty())
        e.id = randomEdgeId();
    e.ownerId = idOf(numberForm(fields[EdgeKey::OwnerId]));
    e.ownedId = idOf(numberForm(fields[EdgeKey::OwnedId]));
    const Json &pct = fields[EdgeKey::Pct];
    if (!pct.is_null() && !(pct.is_string() && pct.get_ref<const std::string &>().empty()))
        e.pct = numberForm(pct);
    e.isOwner = truth(fields[EdgeKey::IsOwner]);
    e.isEio = truth(fields[EdgeKey::IsEio]);
    const Json &bends = fields[EdgeKey::BendPoints];
    if (bends.is_array()) {
        for (const Json &p : bends)
            e.bendPoints.append(QPointF(finiteOr(numberForm(member(p, "x")), 0),
                                        finiteOr(numberForm(member(p, "y")), 0)));
    }
    const Json &labelT = fields[EdgeKey::LabelT];
    const double t = numberForm(labelT);
    e.labelT = !labelT.is_null() && std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
    const Json &labelW = fields[EdgeKey::LabelW];
    const double lw = numberForm(labelW);
    if (!labelW.is_null() && !(labelW.is_string() && labelW.get_ref<const std::string &>().empty())
        && std::isfinite(lw))
        e.labelW = std::clamp(lw, 50.0, 400.0);
    m_edges.push_back(std::move(e));
    if (m_observer)
        m_observer->edgeAdded(m_edges.back());
    return m_edges.back();
}

void Scheme::removeNode(NodeId id)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    for (size_t k = m_edges.size(); k-- > 0;) {
        if (m_edges[k].ownerId == id || m_edges[k].ownedId == id) {
            const QString edgeId = m_edges[k].id;
            m_edges.erase(m_edges.begin() + qsizetype(k));
            if (m_observer)
                m_observer->edgeRemoved(edgeId);
        }
    }
    m_nodes.erase(m_nodes.begin() + i);
    m_index.remove(id);
    for (size_t k = size_t(i); k < m_nodes.size(); ++k)
        m_index[m_nodes[k].id] = int(k);
    if (m_observer)
        m_observer->nodeRemoved(id);
}

void Scheme::removeEdge(const QString &edgeId)
{
    for (auto it = m_edges.begin(); it != m_edges.end(); ++it) {
        if (it->id == edgeId) {
            m_edges.erase(it);
            if (m_observer)
                m_observer->edgeRemoved(edgeId);
            return;
        }
    }
}

void Scheme::nodeChanged(NodeId id)
{
    Node *n = node(id);
    if (!n)
        return;
    layout(*m_metrics, *n);
    if (m_observer)
        m_observer->nodeAdded(*n);
}

void Scheme::clear()
{
    m_nodes.clear();
    m_index.clear();
    m_edges.clear();
    m_nextId = 1;
    if (m_observer)
        m_observer->cleared();
}

void Scheme::setTextMetrics(const NodeTextMetrics *metrics)
{
    m_metrics = metrics ? metrics : &m_approxMetrics;
}

Json Scheme::data() const
{
    Json nodes = Json::array();
    for (const Node &n : m_nodes) {
        Json o = Json::object();
        reserveMembers(o, 12);
        o["id"] = n.id;
        o["name"] = toStd(n.name);
        o["kind"] = toStd(n.kind);
        o["ogrn"] = toStd(n.ogrn);
        o["inn"] = toStd(n.inn);
        o["extra"] = toStd(n.extra);
        o["colorTheme"] = toStd(n.colorTheme);
        o["nodeShape"] = toStd(normNodeShape(n.nodeShape));
        o["x"] = n.x;
        o["y"] = n.y;
        o["w"] = n.w;
        o["h"] = n.h;
        nodes.push_back(std::move(o));
    }
    Json edges = Json::array();
    for (const Edge &e : m_edges) {
        Json o = Json::object();
        reserveMembers(o, 8);
        o["owner_id"] = e.ownerId;
        o["owned_id"] = e.ownedId;
        if (e.pct && std::isfinite(*e.pct))
            o["pct"] = *e.pct;
        else
            o["pct"] = nullptr;
        o["isOwner"] = e.isOwner;
        o["isEio"] = e.isEio;
        Json bends = Json::array();
        for (const QPointF &p : e.bendPoints)
            bends.push_back(Json{{"x", p.x()}, {"y", p.y()}});
        o["bendPoints"] = std::move(bends);
        o["labelT"] = e.labelT;
        if (e.labelW)
            o["labelW"] = *e.labelW;
        else
            o["labelW"] = nullptr;
        edges.push_back(std::move(o));
    }
    Json doc = Json::object();
    reserveMembers(doc, 3);
    doc["nodes"] = std::move(nodes);
    doc["edges"] = std::move(edges);
    doc["nextId"] = m_nextId;
    return doc;
}

void Scheme::loadDocument(const Json &document)
{
    clear();
    const double next = numberForm(member(document, "nextId"));
    m_nextId = std::isfinite(next) && next >= 1 ? NodeId(std::min(std::ceil(next), 9.0e15)) : 1;

    const Json &nodes = member(document, "nodes");
    if (nodes.is_array()) {
        m_nodes.reserve(nodes.size());
        int i = 0;
        for (const Json &element : nodes) {
            static const Json emptyRecord = Json::object();
            const QPointF pos = defPos(i);
            addNode(element.is_object() ? element : emptyRecord, &pos);
            ++i;
        }
    }
    const Json &edges = member(document, "edges");
    if (edges.is_array()) {
        m_edges.reserve(edges.size());
        for (const Json &element : edges) {
            const NodeId owner = idOf(numberForm(member(element, "owner_id")));
            const NodeId owned = idOf(numberForm(member(element, "owned_id")));
            if (contains(owner) && contains(owned))
                addEdge(element);
        }
    }
}

QPointF defPos(int index)
{
    return QPointF(120 + (index % 3) * 280, 120 + (index / 3) * 180);
}

namespace {

bool isEmptyValue(const Json &value)
{
    return !truth(value) && !value.is_array() && !value.is_object();
}

} // namespace

QString checkSchemeDocument(const Json &document)
{
    if (document.is_null())
        return QStringLiteral("документ пуст (null)");
    if (!document.is_object())
        return QString();
    for (const char *key : {"nodes", "edges"}) {
        const Json &list = member(document, key);
        if (!list.is_array() && !isEmptyValue(list))
            return QStringLiteral("поле «%1» должно быть списком").arg(QLatin1String(key));
    }
    const Json &nodes = member(document, "nodes");
    if (nodes.is_array()) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].is_null())
                return QStringLiteral("узел № %1 равен null").arg(i + 1);
    }
    const Json &edges = member(document, "edges");
    if (edges.is_array()) {
        for (size_t i = 0; i < edges.size(); ++i) {
            if (edges[i].is_null())
                return QStringLiteral("связь № %1 равна null").arg(i + 1);
            const Json &bends = member(edges[i], "bendPoints");
            if (!bends.is_array())
                continue;
            for (size_t k = 0; k < bends.size(); ++k)
                if (bends[k].is_null())
                    return QStringLiteral("точка излома № %1 связи № %2 равна null")
                        .arg(k + 1)
                        .arg(i + 1);
        }
    }
    return QString();
}

} // namespace Tenuro::Model
