#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Tenuro::Export {

// The raster as PNG bytes, empty when encoding fails. Safe on any thread.
QByteArray encodePng(const QImage &image);

// Replaces the file at path with bytes in one step (no partial file on failure). Returns an
// empty string on success, else the failure. Safe on any thread.
QString writeExportFile(const QString &path, const QByteArray &bytes);

} // namespace Tenuro::Export
