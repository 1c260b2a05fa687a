#pragma once

#include <model/bodsimportsummary.h>
#include <model/scheme.h>

#include <QStringList>

namespace Tenuro::Analysis {

// One line per indirect share a register declared, beside the effective share the scheme gives:
// "Косвенная доля по данным реестра: «P» в «A» — 60 %, по расчёту — 60 %."
QStringList declaredIndirectLines(const Model::Scheme &scheme,
                                  const Model::BodsImportSummary &summary);

} // namespace Tenuro::Analysis
