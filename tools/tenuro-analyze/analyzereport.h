#pragma once

#include <analysis/calculationresult.h>

#include <model/json.h>

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Analysis {

// The batch tool's answer for one scheme: the calculation for the chosen pair, the direct-share
// conflicts and the risk checks, with the texts the panels show.
Model::Json analyzeReport(const Model::Scheme &scheme, const CalculationRequest &request);

} // namespace Tenuro::Analysis
