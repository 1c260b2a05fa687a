#pragma once

#include <analysis/calculationresult.h>

#include <QStringList>

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Export {

// The plain-text description of the scheme that the PDF report prints: participants, links and
// the chains of the calculation result; an empty string is a blank line.
QStringList buildOwnershipReportLines(const Model::Scheme &scheme,
                                      const Analysis::CalculationResult &result);

// Whether the report line is one of its section headings (set in bold).
bool isReportSectionHeading(const QString &line);

} // namespace Tenuro::Export
