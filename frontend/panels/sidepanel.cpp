#include "sidepanel.h"

#include "plainlabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Tenuro::Panels {

SidePanel::SidePanel(const QString &heading, const QString &subtext, QWidget *parent)
    : QFrame(parent)
{
    setProperty("role", QStringLiteral("panel"));
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleName(heading);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(4);
    m_heading = new QLabel(heading, this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setProperty("role", QStringLiteral("panelHeading"));
    m_subtext = plainLabel(subtext, "panelSub", this);
    column->addWidget(m_heading);
    column->addWidget(m_subtext);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 10, 0, 0);
    m_body->setSpacing(10);
    column->addLayout(m_body);
}

} // namespace Tenuro::Panels
