#pragma once

#include <QString>

#include <vector>

namespace Tenuro::Analysis {

enum class RiskLevel { None, Low, Med, High };

struct RiskAlert
{
    enum class Look { Warning, AllClear, EmptyState };

    Look look = Look::Warning;
    QString heading;      // empty for the empty-state box
    QString description;  // the all-clear box's muted text, the empty-state box's only text
    QString risks;        // warnings only
    QString legalComment; // the cycle warning only

    bool operator==(const RiskAlert &) const = default;
};

struct RiskLevels
{
    RiskLevel cycle = RiskLevel::None;
    RiskLevel split = RiskLevel::None;
    RiskLevel nominal = RiskLevel::None;
    RiskLevel cross = RiskLevel::None;
};

struct RiskReport
{
    std::vector<RiskAlert> alerts; // in display order
    RiskLevels levels;
};

} // namespace Tenuro::Analysis
