#include "statsstrip.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Tenuro::Shell {

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("statsCaption"));
    return label;
}

QLabel *value(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setProperty("value", true); // shown in bold by the theme
    return label;
}

} // namespace

StatsStrip::StatsStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statsStrip"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("role", QStringLiteral("statsBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    m_nodes = value(QStringLiteral("statsNodes"), this);
    m_edges = value(QStringLiteral("statsEdges"), this);
    m_autosave = value(QStringLiteral("statsAutosave"), this);
    row->addWidget(caption(QStringLiteral("Узлов"), this));
    row->addWidget(m_nodes);
    row->addSpacing(10);
    row->addWidget(caption(QStringLiteral("Связей"), this));
    row->addWidget(m_edges);
    row->addSpacing(10);
    row->addWidget(caption(QStringLiteral("Автосейв"), this));
    row->addWidget(m_autosave);
    setCounts(0, 0, false);
}

void StatsStrip::setCounts(int nodes, int edges, bool persisted)
{
    // Each value carries its caption, so a screen reader never reads a bare number.
    const auto show = [](QLabel *value, const QString &caption, const QString &text) {
        value->setText(text);
        value->setAccessibleName(caption + QStringLiteral(": ") + text);
    };
    show(m_nodes, QStringLiteral("Узлов"), QString::number(nodes));
    show(m_edges, QStringLiteral("Связей"), QString::number(edges));
    show(m_autosave, QStringLiteral("Автосейв"),
         persisted ? QStringLiteral("On") : QStringLiteral("Off"));
}

QString StatsStrip::nodesText() const
{
    return m_nodes->text();
}

QString StatsStrip::edgesText() const
{
    return m_edges->text();
}

QString StatsStrip::autosaveText() const
{
    return m_autosave->text();
}

} // namespace Tenuro::Shell
