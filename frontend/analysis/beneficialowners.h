#pragma once

#include "calculationresult.h"

#include <model/scheme.h>

#include <vector>

namespace Tenuro::Analysis {

class OwnerGraph;

// A company directed through the sole executive body must hold more than this share of the
// target for the person to control the target.
constexpr double CONTROL_SHARE = 50;
// The thresholds the panel offers.
constexpr double OWNER_THRESHOLDS[] = {10, 20, 25, 50};

// The beneficial owners of the target: every private person whose effective share is above the
// threshold, every private person holding the sole executive body of a company whose effective
// share is above CONTROL_SHARE; when nobody qualifies either way, the persons holding the sole
// executive body of the target itself, recorded by default. `pctAt` is every node's effective
// share in the target by node index, percent. Highest share first, equal shares in ascending id
// order.
std::vector<BeneficialOwner> beneficialOwners(const OwnerGraph &graph, int target,
                                              const std::vector<double> &pctAt, double threshold);

// "share", "control", "default".
QString ownerReasonKey(OwnerReason reason);
// The reasons in words: "доля 30% выше порога 25%; ЕИО «Холдинг» (доля в цели 60%)".
QString ownerReasonText(const Model::Scheme &scheme, const BeneficialOwner &owner,
                        double threshold);

// Strictly above a limit, allowing for the rounding of a sum of products: a share that is
// 25 % by its links must not count as above 25 %.
bool aboveLimit(double pct, double limit);

} // namespace Tenuro::Analysis
