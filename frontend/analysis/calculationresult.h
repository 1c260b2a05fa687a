#pragma once

#include "nodeidlists.h"

#include <model/node.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Tenuro::Analysis {

constexpr double DEFAULT_OWNER_THRESHOLD = 25;

// What the calculation panel asks for: the chosen source and target (each may be unset) and the
// filter "only private persons".
struct CalculationRequest
{
    std::optional<Model::NodeId> source;
    std::optional<Model::NodeId> target;
    bool onlyPersons = false;
    // A private person whose effective share is strictly above this many percent is a
    // beneficial owner of the target.
    double threshold = DEFAULT_OWNER_THRESHOLD;

    bool operator==(const CalculationRequest &) const = default;
};

struct HolderEntry
{
    Model::NodeId id = 0;
    Model::Node node;
    double pct = 0;     // effective share in the target, percent, above 0 and at most 1000
    QString note;       // why the share is what it is, when a loop decides it; empty otherwise
    bool owner = false; // a beneficial owner of the target
};

enum class OwnerReason { Share, Control, Default };

// A private person who is a beneficial owner of the target, and why.
struct BeneficialOwner
{
    Model::NodeId id = 0;
    QString name;
    double pct = 0;                     // effective share in the target, percent
    std::vector<OwnerReason> reasons;   // in the order share, control, default
    std::vector<Model::NodeId> directs; // companies above 50 % whose sole executive body it is
    std::vector<double> directsPct;     // their effective shares in the target, percent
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
    // The target can be reached from the source over ownership links. Decided by the links
    // themselves: a cut enumeration may have listed no chain of a linked pair.
    bool linked = false;
    // Share each listed chain carries through the very links it follows (a copy made by a
    // parallel link follows that link), limited like the calculation limits them, percent.
    std::vector<double> chainParts;
    // Some node on the way from the source to the target lies on a loop of ownership links,
    // so the chains alone do not make up the share.
    bool loopOnTheWay = false;
    // Loops that decide the source's share, said in words (rings owning themselves, own shares).
    QStringList loopNotes;
    double threshold = DEFAULT_OWNER_THRESHOLD;
    std::vector<BeneficialOwner> owners; // empty when no target is chosen
};

} // namespace Tenuro::Analysis
