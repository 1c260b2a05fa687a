#include "exportfiles.h"

#include <model/atomicfile.h>

#include <QBuffer>
#include <QImageWriter>

namespace Tenuro::Export {

QByteArray encodePng(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Half of Qt's 0–100 range: schemes are mostly flat colour, so stronger levels gain a few
    // per cent and cost twice the time on large rasters.
    writer.setCompression(50);
    if (!writer.write(image))
        return {};
    return bytes;
}

QString writeExportFile(const QString &path, const QByteArray &bytes)
{
    return Model::writeFileAtomically(path, bytes);
}

} // namespace Tenuro::Export
