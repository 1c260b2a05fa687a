#pragma once

class QCoreApplication;

namespace Tenuro::Model {

// Makes Qt's own texts (standard buttons, the file chooser, command-line faults) Russian from
// the system's Qt translations; without them installed Qt keeps its English. Returns whether
// they were found.
bool installQtTranslations(QCoreApplication &application);

} // namespace Tenuro::Model
