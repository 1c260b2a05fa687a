#include "nodetooltip.h"

#include <model/node.h>
#include <model/values.h>

#include <QStringList>

namespace Tenuro::Canvas {

QString nodeToolTip(const Model::Node &node)
{
    QString name = node.name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Без названия");
    QStringList rows{name, Model::kindLabel(node)};
    // The note whole: the card wraps it and shows at most four rows of it.
    if (!node.ogrn.isEmpty())
        rows << QStringLiteral("ОГРН: %1").arg(node.ogrn);
    if (!node.inn.isEmpty())
        rows << QStringLiteral("ИНН: %1").arg(node.inn);
    if (!node.extra.trimmed().isEmpty())
        rows << node.extra.trimmed();
    // A tooltip guesses rich text from the content; escaped rich text is never misread.
    for (QString &row : rows)
        row = row.toHtmlEscaped();
    rows.first() = QStringLiteral("<b>%1</b>").arg(rows.first());
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
        .arg(rows.join(QStringLiteral("<br>")));
}

} // namespace Tenuro::Canvas
