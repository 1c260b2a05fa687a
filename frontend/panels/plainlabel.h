#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace Tenuro::Panels {

// A label that shows its text literally (names typed by the user may look like markup), styled by
// the interface theme through its `role` property when one is given.
QLabel *plainLabel(const QString &text, const char *role, QWidget *parent, bool wordWrap = true);

} // namespace Tenuro::Panels
