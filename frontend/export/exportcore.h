#pragma once

#include "rasterrender.h"

#include <model/node.h>

#include <QSize>
#include <QString>

#include <optional>

namespace Tenuro::Model {
class Scheme;
}

namespace Tenuro::Export {

// What the window's export commands and the export tool share beyond the documents themselves,
// so that both say and choose the same things.

// Reported when the scheme's picture cannot be drawn (no memory for the raster, no PNG).
inline const QString NO_PICTURE_TEXT = QStringLiteral("Не удалось построить изображение схемы.");
// Put before the reason a document could not be made or written.
inline const QString WRITE_FAILED_PREFIX = QStringLiteral("Не удалось сохранить файл: ");
inline const QString PDF_FAILED_PREFIX = QStringLiteral("Ошибка при создании PDF: ");
inline const QString SIGN_FAILED_PREFIX = QStringLiteral("Ошибка при создании документа: ");

// Why the scheme's picture cannot be drawn at all (an extent beyond any raster, coordinates out of
// range), or empty when it can.
QString undrawableSchemeReason(const Model::Scheme &scheme);

// The notice for a picture drawn smaller than asked to stay within the raster limits.
QString reducedRasterNotice(QSize pixels);

// The render options of the signature document's picture: the exports' options at the scale
// signRasterScale allows for the scheme's size.
RenderOptions signRenderOptions(const Model::Scheme &scheme);

// The company the signature document starts with when none is given: the chosen target's name
// when the target is a company, else empty.
QString defaultSignCompany(const Model::Scheme &scheme, std::optional<Model::NodeId> target);

} // namespace Tenuro::Export
