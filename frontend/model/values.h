#pragma once

#include "json.h"
#include "node.h"

#include <QString>

#include <vector>

namespace Tenuro::Model {

// Number form: numbers stay, text reads as a decimal number (blank → 0, otherwise NaN),
// null/false/true → 0/0/1.
double numberForm(const Json &value);
// Truth rule: false, 0, empty text, null and missing are false.
bool truth(const Json &value);
inline bool truthOf(const Json &object, const char *key)
{
    if (!object.is_object())
        return false;
    const auto it = object.find(key);
    return it != object.end() && truth(*it);
}

// The share format: four significant digits (two decimals from 100 up), rounding the shortest
// decimal form of the double half away from zero, trailing zeros removed.
QString fmt(double value);

// Kind rule.
inline const QString &PERSON_KIND()
{
    static const QString k = QStringLiteral("Физлицо");
    return k;
}
inline const QString &COMPANY_KIND()
{
    static const QString k = QStringLiteral("Компания");
    return k;
}
inline bool isPerson(const Node &node)
{
    return node.kind == PERSON_KIND();
}
inline const QString &kindLabel(const Node &node)
{
    return isPerson(node) ? PERSON_KIND() : COMPANY_KIND();
}

// A node that a chain or message refers to but that no longer exists: "#{id}".
QString missingNodeName(NodeId id);

// Stable sort of nodes by name in Russian collation; equal names keep the given order.
std::vector<const Node *> sortedByName(std::vector<const Node *> nodes);
// Place of every node in name order; nodes with equal names share the place of the first.
std::vector<int> nameRanks(const std::vector<const Node *> &nodes);
// Russian-collation comparison of two names (true when a sorts before b).
bool russianNameLess(const QString &a, const QString &b);

} // namespace Tenuro::Model
