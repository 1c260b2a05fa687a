#include "bodswriter.h"

#include "json.h"
#include "jsonwriter.h"
#include "scheme.h"
#include "values.h"

#include <QCryptographicHash>
#include <QHash>

#include <cmath>
#include <string>

namespace Tenuro::Model {

namespace {

std::string participantId(NodeId id)
{
    return "tenuro-node-" + std::to_string(id);
}

Json identifier(const QString &id, const char *scheme, const char16_t *schemeName)
{
    Json item = Json::object();
    item["id"] = toStd(id);
    item["scheme"] = scheme;
    item["schemeName"] = toStd(QString::fromUtf16(schemeName));
    return item;
}

Json participantDetails(const Node &node)
{
    Json details = Json::object();
    details["isComponent"] = false;
    if (isPerson(node)) {
        details["personType"] = "knownPerson";
        Json name = Json::object();
        name["type"] = "legal";
        name["fullName"] = toStd(node.name);
        details["names"] = Json::array({std::move(name)});
    } else {
        details["entityType"] = Json::object({{"type", "registeredEntity"}});
        details["name"] = toStd(node.name);
    }
    Json identifiers = Json::array();
    if (!node.inn.trimmed().isEmpty())
        identifiers.push_back(identifier(node.inn.trimmed(), "RU-INN", u"ИНН"));
    if (!node.ogrn.trimmed().isEmpty())
        identifiers.push_back(identifier(node.ogrn.trimmed(), "RU-OGRN", u"ОГРН"));
    if (!identifiers.empty())
        details["identifiers"] = std::move(identifiers);
    return details;
}

Json interest(const char *type)
{
    Json item = Json::object();
    item["type"] = type;
    item["directOrIndirect"] = "direct";
    item["beneficialOwnershipOrControl"] = false;
    return item;
}

Json relationshipDetails(const Edge &edge)
{
    Json details = Json::object();
    details["isComponent"] = false;
    details["subject"] = participantId(edge.ownedId);
    details["interestedParty"] = participantId(edge.ownerId);
    Json interests = Json::array();
    const bool share = edge.pct && std::isfinite(*edge.pct);
    if (edge.isOwner || share) {
        Json item = interest("shareholding");
        if (share)
            item["share"] = Json::object({{"exact", *edge.pct}});
        interests.push_back(std::move(item));
    }
    if (edge.isEio)
        interests.push_back(interest("seniorManagingOfficial"));
    details["interests"] = std::move(interests);
    return details;
}

Json statement(const std::string &recordId, const char *type, const std::string &subject,
               Json details, const std::string &date)
{
    // The id names this content on this date; the record id alone names the participant.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::string content = recordId + '\n' + date + '\n' + writeCompactJson(details);
    hash.addData(QByteArrayView(content.data(), qsizetype(content.size())));

    Json out = Json::object();
    out["statementId"] = hash.result().toHex().toStdString();
    out["declarationSubject"] = subject;
    out["statementDate"] = date;
    Json publication = Json::object();
    publication["publicationDate"] = date;
    publication["bodsVersion"] = "0.4";
    publication["publisher"] = Json::object({{"name", "Tenuro"}});
    out["publicationDetails"] = std::move(publication);
    out["recordId"] = recordId;
    out["recordType"] = type;
    out["recordStatus"] = "new";
    out["recordDetails"] = std::move(details);
    return out;
}

} // namespace

QByteArray bodsFileBytes(const Scheme &scheme, const QDate &date)
{
    const std::string day = date.toString(Qt::ISODate).toStdString();
    Json statements = Json::array();
    for (const Node &node : scheme.nodes()) {
        const std::string id = participantId(node.id);
        statements.push_back(
            statement(id, isPerson(node) ? "person" : "entity", id, participantDetails(node), day));
    }
    // Several links between the same two participants are told apart by their place among them.
    QHash<QPair<NodeId, NodeId>, int> seen;
    for (const Edge &edge : scheme.edges()) {
        if (!edge.isOwner && !edge.isEio && !edge.pct)
            continue;
        const int k = seen[{edge.ownerId, edge.ownedId}]++;
        std::string id
            = "tenuro-link-" + std::to_string(edge.ownerId) + '-' + std::to_string(edge.ownedId);
        if (k)
            id += '-' + std::to_string(k + 1);
        statements.push_back(statement(id, "relationship", participantId(edge.ownedId),
                                       relationshipDetails(edge), day));
    }
    const std::string text = writeDocumentJson(statements);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace Tenuro::Model
