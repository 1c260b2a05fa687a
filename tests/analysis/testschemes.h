#pragma once

// Small schemes for the analysis tests, written compactly:
//   nodes  "A, B, @P, 7:T"   names in scheme order; "@" marks a private person, "7:" an explicit id
//                            (otherwise ids count 1, 2, 3 … in order)
//   edges  "A>B 50, B>A, P~A, X>X 30"
//          ">" an ownership link with its share (none when omitted, any other word is stored as
//          text), "~" a link that only marks the sole executive body, "+" ownership and the mark.
// Edge ids are "e1", "e2" … in order. "demo" as the node list loads the demo scheme's file.

#include <model/json.h>
#include <model/scheme.h>
#include <model/schemefile.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>

namespace TestSchemes {

using Tenuro::Model::Json;
using Tenuro::Model::NodeId;
using Tenuro::Model::Scheme;

inline QString dataPath(const QString &name)
{
    return QStringLiteral(TENURO_TEST_DATA_DIR "/analysis/") + name;
}

inline Json readDocument(const QString &name)
{
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    const Tenuro::Model::SchemeFileRead read = Tenuro::Model::readSchemeFile(file.readAll());
    if (!read.ok)
        qFatal("fixture %s refused: %s", qPrintable(name), qPrintable(read.reason));
    return read.document;
}

inline std::string utf8(const QString &text)
{
    return Tenuro::Model::toStd(text);
}

inline Json document(const QString &nodes, const QString &edges)
{
    Json doc = Json::object();
    doc["nodes"] = Json::array();
    doc["edges"] = Json::array();
    QHash<QString, NodeId> ids;
    NodeId next = 1;
    for (QString name : nodes.split(u',', Qt::SkipEmptyParts)) {
        name = name.trimmed();
        Json node = Json::object();
        NodeId id = next;
        const qsizetype colon = name.indexOf(u':');
        if (colon > 0) {
            id = name.left(colon).toLongLong();
            name = name.mid(colon + 1);
        }
        next = std::max(next, id + 1);
        bool person = false;
        if (name.startsWith(u'@')) {
            person = true;
            name = name.mid(1);
        }
        node["id"] = id;
        node["name"] = utf8(name);
        node["kind"] = person ? "Физлицо" : "Компания";
        doc["nodes"].push_back(node);
        ids.insert(name, id);
    }
    doc["nextId"] = next;

    static const QRegularExpression link(
        QStringLiteral(R"(^\s*(\S+?)([>~+])(\S+)(?:\s+(\S+))?\s*$)"));
    int k = 0;
    for (const QString &text : edges.split(u',', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = link.match(text);
        if (!m.hasMatch())
            qFatal("bad edge %s", qPrintable(text));
        const auto idOf = [&](const QString &name) {
            if (!ids.contains(name))
                qFatal("unknown node %s", qPrintable(name));
            return ids.value(name);
        };
        Json edge = Json::object();
        edge["id"] = utf8(QStringLiteral("e%1").arg(++k));
        edge["owner_id"] = idOf(m.captured(1));
        edge["owned_id"] = idOf(m.captured(3));
        const QString share = m.captured(4);
        bool isNumber = false;
        const double value = share.toDouble(&isNumber);
        if (share.isEmpty())
            edge["pct"] = nullptr;
        else if (isNumber)
            edge["pct"] = value;
        else
            edge["pct"] = utf8(share);
        const QString type = m.captured(2);
        edge["isOwner"] = type != u"~";
        edge["isEio"] = type != u">";
        doc["edges"].push_back(edge);
    }
    return doc;
}

inline std::unique_ptr<Scheme> scheme(const QString &nodes, const QString &edges = QString())
{
    auto result = std::make_unique<Scheme>();
    result->loadDocument(nodes == u"demo" ? readDocument(QStringLiteral("demo.json"))
                                          : document(nodes, edges));
    return result;
}

// The id of the node with this name (names are unique in the test schemes).
inline NodeId idOf(const Scheme &scheme, const QString &name)
{
    for (const auto &node : scheme.nodes()) {
        if (node.name == name)
            return node.id;
    }
    qFatal("no node named %s", qPrintable(name));
    return 0;
}

} // namespace TestSchemes
