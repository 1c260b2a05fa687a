#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace Tenuro::Model {

// Replaces the file at `path` with `bytes` through a temporary file and a rename, so a crash or a
// full disk mid-way leaves the previous content. A symbolic link is written through to its target
// and stays a link; an existing file keeps its permission bits (`permissions` only apply to a new
// one); a file with other names (hard links) is rewritten in place so that they all see the new
// content. A folder, a device, a named pipe or a socket is refused and left untouched. Returns
// the reason of a failure, or an empty text.
QString writeFileAtomically(const QString &path, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace Tenuro::Model
