#include "beneficialowners.h"

#include "ownergraph.h"

#include <model/values.h>

#include <algorithm>

namespace Tenuro::Analysis {

bool aboveLimit(double pct, double limit)
{
    return pct > limit + 1e-9;
}

std::vector<BeneficialOwner> beneficialOwners(const OwnerGraph &graph, int target,
                                              const std::vector<double> &pctAt, double threshold)
{
    const Model::Scheme &scheme = graph.scheme();
    const auto &nodes = scheme.nodes();
    std::vector<int> slot(nodes.size(), -1); // node index → place in `owners`
    std::vector<BeneficialOwner> owners;
    const auto ownerAt = [&](int v) -> BeneficialOwner & {
        if (slot[size_t(v)] < 0) {
            slot[size_t(v)] = int(owners.size());
            owners.push_back(
                {nodes[size_t(v)].id, nodes[size_t(v)].name, pctAt[size_t(v)], {}, {}, {}});
        }
        return owners[size_t(slot[size_t(v)])];
    };

    for (size_t v = 0; v < nodes.size(); ++v) {
        if (Model::isPerson(nodes[v]) && aboveLimit(pctAt[v], threshold))
            ownerAt(int(v)).reasons.push_back(OwnerReason::Share);
    }
    // Sole executive bodies, whatever the link also carries.
    std::vector<int> directsTarget;
    for (const Model::Edge &edge : scheme.edges()) {
        if (!edge.isEio)
            continue;
        const int person = graph.indexOf(edge.ownerId);
        const int company = graph.indexOf(edge.ownedId);
        if (person < 0 || company < 0 || !Model::isPerson(nodes[size_t(person)]))
            continue;
        if (company == target) {
            directsTarget.push_back(person);
            continue;
        }
        if (Model::isPerson(nodes[size_t(company)])
            || !aboveLimit(pctAt[size_t(company)], CONTROL_SHARE))
            continue;
        BeneficialOwner &owner = ownerAt(person);
        if (std::find(owner.directs.begin(), owner.directs.end(), edge.ownedId)
            != owner.directs.end())
            continue;
        owner.directs.push_back(edge.ownedId);
        owner.directsPct.push_back(pctAt[size_t(company)]);
        if (std::find(owner.reasons.begin(), owner.reasons.end(), OwnerReason::Control)
            == owner.reasons.end())
            owner.reasons.push_back(OwnerReason::Control);
    }
    if (owners.empty()) {
        for (const int person : directsTarget) {
            BeneficialOwner &owner = ownerAt(person);
            if (owner.reasons.empty())
                owner.reasons.push_back(OwnerReason::Default);
        }
    }

    std::sort(owners.begin(), owners.end(),
              [](const BeneficialOwner &a, const BeneficialOwner &b) { return a.id < b.id; });
    std::stable_sort(
        owners.begin(), owners.end(),
        [](const BeneficialOwner &a, const BeneficialOwner &b) { return a.pct > b.pct; });
    return owners;
}

QString ownerReasonKey(OwnerReason reason)
{
    switch (reason) {
    case OwnerReason::Share:
        return QStringLiteral("share");
    case OwnerReason::Control:
        return QStringLiteral("control");
    case OwnerReason::Default:
        return QStringLiteral("default");
    }
    return QString();
}

QString ownerReasonText(const Model::Scheme &scheme, const BeneficialOwner &owner, double threshold)
{
    QStringList parts;
    for (const OwnerReason reason : owner.reasons) {
        switch (reason) {
        case OwnerReason::Share:
            parts << QStringLiteral("доля %1% выше порога %2%")
                         .arg(Model::fmt(owner.pct), Model::fmt(threshold));
            break;
        case OwnerReason::Control:
            for (size_t k = 0; k < owner.directs.size(); ++k) {
                const Model::Node *company = scheme.node(owner.directs[k]);
                const QString name
                    = company ? company->name : Model::missingNodeName(owner.directs[k]);
                parts << QStringLiteral("контроль: ЕИО «%1» (доля в цели %2%)")
                             .arg(name, Model::fmt(owner.directsPct[k]));
            }
            break;
        case OwnerReason::Default:
            parts << QStringLiteral("по умолчанию (ЕИО)");
            break;
        }
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace Tenuro::Analysis
