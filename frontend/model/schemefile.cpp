#include "schemefile.h"

#include "jsonwriter.h"
#include "nodelayout.h"
#include "scheme.h"

#include <charconv>
#include <cmath>

namespace Tenuro::Model {

QString schemeFileName(const QString &typed)
{
    QString name = typed.trimmed();
    if (name.isEmpty())
        name = QString::fromLatin1(DEFAULT_SCHEME_FILE_NAME);
    for (QChar &c : name) {
        if (QStringView(u"/\\?%*:|\"<>").contains(c))
            c = QLatin1Char('_');
    }
    return name + QStringLiteral(".json");
}

QByteArray schemeFileBytes(const Scheme &scheme)
{
    const std::string text = writeDocumentJson(scheme.data());
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace {

void appendInteger(std::string &out, qint64 value)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void appendOptional(std::string &out, const std::optional<double> &value)
{
    if (value && std::isfinite(*value))
        appendJsonNumber(out, *value);
    else
        out += "null";
}

} // namespace

void appendSchemeCompactJson(std::string &out, const Scheme &scheme)
{
    out += "{\"nodes\":[";
    bool first = true;
    for (const Node &n : scheme.nodes()) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"id\":";
        appendInteger(out, n.id);
        out += ",\"name\":";
        appendCompactJsonString(out, n.name);
        out += ",\"kind\":";
        appendCompactJsonString(out, n.kind);
        out += ",\"ogrn\":";
        appendCompactJsonString(out, n.ogrn);
        out += ",\"inn\":";
        appendCompactJsonString(out, n.inn);
        out += ",\"extra\":";
        appendCompactJsonString(out, n.extra);
        out += ",\"colorTheme\":";
        appendCompactJsonString(out, n.colorTheme);
        out += ",\"nodeShape\":";
        appendCompactJsonString(out, normNodeShape(n.nodeShape));
        out += ",\"x\":";
        appendJsonNumber(out, n.x);
        out += ",\"y\":";
        appendJsonNumber(out, n.y);
        out += ",\"w\":";
        appendJsonNumber(out, n.w);
        out += ",\"h\":";
        appendJsonNumber(out, n.h);
        out += '}';
    }
    out += "],\"edges\":[";
    first = true;
    for (const Edge &e : scheme.edges()) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"owner_id\":";
        appendInteger(out, e.ownerId);
        out += ",\"owned_id\":";
        appendInteger(out, e.ownedId);
        out += ",\"pct\":";
        appendOptional(out, e.pct);
        out += e.isOwner ? ",\"isOwner\":true" : ",\"isOwner\":false";
        out += e.isEio ? ",\"isEio\":true" : ",\"isEio\":false";
        out += ",\"bendPoints\":[";
        for (qsizetype i = 0; i < e.bendPoints.size(); ++i) {
            out += i ? ",{\"x\":" : "{\"x\":";
            appendJsonNumber(out, e.bendPoints[i].x());
            out += ",\"y\":";
            appendJsonNumber(out, e.bendPoints[i].y());
            out += '}';
        }
        out += "],\"labelT\":";
        appendJsonNumber(out, e.labelT);
        out += ",\"labelW\":";
        appendOptional(out, e.labelW);
        out += '}';
    }
    out += "],\"nextId\":";
    appendInteger(out, scheme.nextId());
    out += '}';
}

SchemeFileRead readSchemeFile(const QByteArray &bytes)
{
    SchemeFileRead result;
    JsonParseResult parsed = parseJson(bytes);
    if (!parsed.ok) {
        result.reason = parsed.error;
        return result;
    }
    result.reason = checkSchemeDocument(parsed.value);
    if (!result.reason.isEmpty())
        return result;
    result.document = std::move(parsed.value);
    result.ok = true;
    return result;
}

} // namespace Tenuro::Model
