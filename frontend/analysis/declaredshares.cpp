#include "declaredshares.h"

#include "effectiveshares.h"

#include <model/values.h>

#include <unordered_map>

namespace Tenuro::Analysis {

QStringList declaredIndirectLines(const Model::Scheme &scheme,
                                  const Model::BodsImportSummary &summary)
{
    QStringList lines;
    // One calculation per owned participant, however many owners the register names for it.
    std::unordered_map<Model::NodeId, std::vector<NodeShare>> shares;
    for (const Model::BodsImportSummary::DeclaredIndirect &declared : summary.indirect) {
        auto it = shares.find(declared.ownedId);
        if (it == shares.end())
            it = shares.emplace(declared.ownedId, ultimate(scheme, declared.ownedId)).first;
        double computed = 0;
        for (const NodeShare &share : it->second)
            if (share.id == declared.ownerId)
                computed = share.pct;
        lines << QStringLiteral(
                     "Косвенная доля по данным реестра: «%1» в «%2» — %3 %, по расчёту — "
                     "%4 %.")
                     .arg(declared.ownerName, declared.ownedName, Model::fmt(declared.pct),
                          Model::fmt(computed));
    }
    return lines;
}

} // namespace Tenuro::Analysis
