#include "ownerthreshold.h"

#include "keyvaluestore.h"

#include <analysis/beneficialowners.h>

#include <algorithm>
#include <iterator>

namespace Tenuro::Shell {

namespace {
const QString OWNER_THRESHOLD_KEY = QStringLiteral("tenuro-owner-threshold");
}

double readOwnerThreshold(const KeyValueStore &store)
{
    bool ok = false;
    const double value = store.read(OWNER_THRESHOLD_KEY).value_or(QString()).toDouble(&ok);
    // Only the offered choices: an entry written by hand falls back to the default.
    const auto &offered = Analysis::OWNER_THRESHOLDS;
    if (ok && std::find(std::begin(offered), std::end(offered), value) != std::end(offered))
        return value;
    return Analysis::DEFAULT_OWNER_THRESHOLD;
}

void writeOwnerThreshold(KeyValueStore &store, double threshold)
{
    store.write(OWNER_THRESHOLD_KEY, QString::number(threshold));
}

} // namespace Tenuro::Shell
