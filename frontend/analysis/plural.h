#pragma once

#include <QString>

namespace Tenuro::Analysis {

// The form of a Russian noun that agrees with a count: "1 связь", "2 связи", "5 связей",
// "21 звено".
QString plural(qint64 count, const QString &one, const QString &few, const QString &many);
// The count followed by the agreeing noun.
QString countText(qint64 count, const QString &one, const QString &few, const QString &many);

} // namespace Tenuro::Analysis
