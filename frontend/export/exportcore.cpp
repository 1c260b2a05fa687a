#include "exportcore.h"

#include "signrtf.h"

#include <model/scheme.h>
#include <model/values.h>

#include <cmath>

namespace Tenuro::Export {

QString reducedRasterNotice(QSize pixels)
{
    return QStringLiteral("Схема слишком велика: изображение уменьшено до %1 × %2 пикселей.")
        .arg(pixels.width())
        .arg(pixels.height());
}

QString undrawableSchemeReason(const Model::Scheme &scheme)
{
    const RenderOptions options = exportRenderOptions();
    const std::optional<QRectF> region = exportBounds(scheme, options.pad);
    if (!region)
        return QString();
    const double w = region->width(), h = region->height();
    if (!std::isfinite(w) || !std::isfinite(h))
        return QStringLiteral(
            "Схему нельзя нарисовать: координаты узлов выходят за пределы чисел.");
    if (fittedRasterScale(w, h, options.scale) >= MIN_RASTER_SCALE)
        return QString();
    return QStringLiteral("Схему нельзя нарисовать: она занимает %1 × %2 единиц, и на изображении "
                          "не различить ни одной карточки. Проверьте координаты узлов.")
        .arg(w, 0, 'g', 3)
        .arg(h, 0, 'g', 3);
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
