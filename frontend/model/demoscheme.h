#pragma once

#include "json.h"
#include "node.h"

namespace Tenuro::Model {

// The example group behind "Демо": a holding owned by two private persons, two intermediate
// companies and a target company (nextId 7).
Json demoDocument();

// The source and target the demo chooses: "Инвестор А." and "ООО Целевая компания".
constexpr NodeId DEMO_SOURCE = 4;
constexpr NodeId DEMO_TARGET = 6;

} // namespace Tenuro::Model
