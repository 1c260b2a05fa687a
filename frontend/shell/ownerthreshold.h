#pragma once

namespace Tenuro::Shell {

class KeyValueStore;

// The share above which a person counts as a beneficial owner is the user's own choice, kept in
// the per-user store like the signature values rather than in the settings document.
double readOwnerThreshold(const KeyValueStore &store);
void writeOwnerThreshold(KeyValueStore &store, double threshold);

} // namespace Tenuro::Shell
