#pragma once

#include "calculationresult.h"

#include <model/scheme.h>

namespace Tenuro::Analysis {

class OwnerGraph;

// The effective share of the source in the target, the target's ranked holders and the chains.
CalculationResult collect(const Model::Scheme &scheme, const CalculationRequest &request);
CalculationResult collect(const OwnerGraph &graph, const CalculationRequest &request);

// Names shown for a choice: "Не выбрано" when unset, "Неизвестно" when it names no node.
QString choiceName(const Model::Scheme &scheme, std::optional<Model::NodeId> id);

} // namespace Tenuro::Analysis
