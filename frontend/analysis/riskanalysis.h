#pragma once

#include "riskreport.h"

#include <model/scheme.h>

#include <QStringList>

namespace Tenuro::Analysis {

class OwnerGraph;

// The four structural checks over the ownership links: closed cycles, shares split just below
// 25 %, possible nominal holdings, cross-holdings. Independent of the chosen source and target.
RiskReport computeRiskAnalysis(const Model::Scheme &scheme);
RiskReport computeRiskAnalysis(const OwnerGraph &graph);

// "none", "low", "med" or "high".
QString riskLevelKey(RiskLevel level);

// Texts of the level matrix: the header row, the row labels in the order cycle, split, nominal,
// cross, the marks of a cell, and the note below the table.
QStringList riskMatrixHeader();
QStringList riskMatrixRowLabels();
QString riskMatrixMark(bool atLevel);
QString riskMatrixNote();

} // namespace Tenuro::Analysis
