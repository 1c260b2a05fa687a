#include "exportcore.h"

#include "signrtf.h"

#include <model/scheme.h>
#include <model/values.h>

namespace Tenuro::Export {

QString reducedRasterNotice(QSize pixels)
{
    return QStringLiteral("Схема слишком велика: изображение уменьшено до %1 × %2 пикселей.")
        .arg(pixels.width())
        .arg(pixels.height());
}

RenderOptions signRenderOptions(const Model::Scheme &scheme)
{
    RenderOptions options = exportRenderOptions();
    if (const std::optional<QRectF> region = exportBounds(scheme, options.pad))
        options.scale = signRasterScale(region->size(), options.scale);
    return options;
}

QString defaultSignCompany(const Model::Scheme &scheme, std::optional<Model::NodeId> target)
{
    const Model::Node *node = target ? scheme.node(*target) : nullptr;
    return node && !Model::isPerson(*node) ? node->name : QString();
}

} // namespace Tenuro::Export
