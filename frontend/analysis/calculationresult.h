#pragma once

#include "nodeidlists.h"

#include <model/node.h>

#include <QString>

#include <optional>
#include <vector>

namespace Tenuro::Analysis {

// What the calculation panel asks for: the chosen source and target (each may be unset) and the
// filter "only private persons".
struct CalculationRequest
{
    std::optional<Model::NodeId> source;
    std::optional<Model::NodeId> target;
    bool onlyPersons = false;

    bool operator==(const CalculationRequest &) const = default;
};

struct HolderEntry
{
    Model::NodeId id = 0;
    Model::Node node;
    double pct = 0; // effective share in the target, percent, above 0 and at most 1000
};

struct CalculationResult
{
    std::optional<Model::NodeId> s;
    std::optional<Model::NodeId> t;
    QString sName;
    QString tName;
    std::vector<HolderEntry> items; // highest share first, equal shares in ascending id order
    double pct = 0;                 // the source's effective share in the target, percent
    ChainList paths;                // every simple chain from the source to the target
    bool chainsTruncated = false;   // the enumeration hit its limit: paths holds the first ones
};

} // namespace Tenuro::Analysis
