#include "analyzereport.h"

#include <analysis/beneficialowners.h>
#include <analysis/chains.h>
#include <analysis/chainshares.h>
#include <analysis/collect.h>
#include <analysis/ownergraph.h>
#include <analysis/ownershiprule.h>
#include <analysis/riskanalysis.h>
#include <analysis/shareexplanation.h>

#include <model/scheme.h>
#include <model/values.h>

namespace Tenuro::Analysis {

namespace {

using Model::Json;

Json idOrNull(std::optional<Model::NodeId> id)
{
    return id ? Json(*id) : Json(nullptr);
}

Json text(const QString &value)
{
    return Json(Model::toStd(value));
}

Json riskJson(const RiskReport &report)
{
    Json levels = Json::object();
    levels["cycle"] = text(riskLevelKey(report.levels.cycle));
    levels["split"] = text(riskLevelKey(report.levels.split));
    levels["nominal"] = text(riskLevelKey(report.levels.nominal));
    levels["cross"] = text(riskLevelKey(report.levels.cross));
    Json alerts = Json::array();
    for (const RiskAlert &alert : report.alerts) {
        Json entry = Json::object();
        entry["heading"] = text(alert.heading);
        entry["description"] = text(alert.description);
        alerts.push_back(std::move(entry));
    }
    Json risk = Json::object();
    risk["levels"] = std::move(levels);
    risk["alerts"] = std::move(alerts);
    return risk;
}

} // namespace

Json analyzeReport(const Model::Scheme &scheme, const CalculationRequest &request)
{
    const OwnerGraph graph(scheme);
    const CalculationResult result = collect(graph, request);

    Json out = Json::object();
    out["source"] = idOrNull(result.s);
    out["target"] = idOrNull(result.t);
    out["sourceName"] = text(result.sName);
    out["targetName"] = text(result.tName);
    out["pct"] = result.pct;
    out["pctText"] = text(Model::fmt(result.pct) + QLatin1Char('%'));

    Json holders = Json::array();
    for (const HolderEntry &entry : result.items) {
        Json holder = Json::object();
        holder["id"] = entry.id;
        holder["name"] = text(entry.node.name);
        holder["pct"] = entry.pct;
        holders.push_back(std::move(holder));
    }
    out["holders"] = std::move(holders);

    const ChainShares shares(scheme);
    Json chains = Json::array();
    for (const ChainList::Sequence chain : result.paths) {
        Json entry = Json::object();
        entry["ids"] = Json(std::vector<Model::NodeId>(chain.begin(), chain.end()));
        entry["pct"] = shares.pathPct(chain);
        entry["text"] = text(pText(scheme, chain));
        chains.push_back(std::move(entry));
    }
    out["chains"] = std::move(chains);
    out["chainsTruncated"] = result.chainsTruncated;
    out["linked"] = result.linked;

    const ShareExplanation explanation = explainShare(result);
    Json explained = Json::object();
    explained["chainsPct"] = explanation.chainsPct;
    explained["loopPct"] = explanation.loopPct;
    explained["chainsCut"] = explanation.chainsCut;
    explained["text"] = text(explanationText(result, explanation));
    Json notes = Json::array();
    for (const QString &note : result.loopNotes)
        notes.push_back(text(note));
    explained["loopNotes"] = std::move(notes);
    out["explained"] = std::move(explained);

    out["threshold"] = result.threshold;
    Json owners = Json::array();
    for (const BeneficialOwner &owner : result.owners) {
        Json entry = Json::object();
        entry["id"] = owner.id;
        entry["name"] = text(owner.name);
        entry["pct"] = owner.pct;
        Json reasons = Json::array();
        for (const OwnerReason reason : owner.reasons)
            reasons.push_back(text(ownerReasonKey(reason)));
        entry["reasons"] = std::move(reasons);
        entry["reasonText"] = text(ownerReasonText(scheme, owner, result.threshold));
        owners.push_back(std::move(entry));
    }
    out["beneficialOwners"] = std::move(owners);

    Json conflicts = Json::array();
    for (const OwnershipConflict &conflict : getAllOwnershipConflicts(scheme)) {
        Json entry = Json::object();
        entry["id"] = conflict.id;
        entry["name"] = text(conflict.name);
        entry["sum"] = conflict.sum;
        conflicts.push_back(std::move(entry));
    }
    out["conflicts"] = std::move(conflicts);
    out["risk"] = riskJson(computeRiskAnalysis(graph));
    return out;
}

} // namespace Tenuro::Analysis
