#include "plainlabel.h"

#include <QLabel>

namespace Tenuro::Panels {

QLabel *plainLabel(const QString &text, const char *role, QWidget *parent, bool wordWrap)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wordWrap);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

} // namespace Tenuro::Panels
