#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace Tenuro::Panels {

// One panel of the side column: a heading, a sub-text and the body its contents go into.
class SidePanel final : public QFrame
{
    Q_OBJECT

public:
    SidePanel(const QString &heading, const QString &subtext, QWidget *parent = nullptr);

    QLabel *headingLabel() const { return m_heading; }
    QLabel *subtextLabel() const { return m_subtext; }
    // The panel's contents are added here, under the sub-text.
    QVBoxLayout *body() const { return m_body; }

private:
    QLabel *m_heading;
    QLabel *m_subtext;
    QVBoxLayout *m_body;
};

} // namespace Tenuro::Panels
