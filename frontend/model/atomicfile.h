#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace Tenuro::Model {

// Replaces the file at `path` with `bytes` through a temporary file and a rename, so a crash or a
// full disk mid-way leaves the previous content. Returns the system's reason of a failure, or an
// empty text.
QString writeFileAtomically(const QString &path, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace Tenuro::Model
