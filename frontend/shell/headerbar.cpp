#include "headerbar.h"

#include "windowdraghandle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tenuro::Shell {

namespace {

constexpr int CONTROL_W = 46;
constexpr int CONTROL_H = 38;

QPushButton *windowControl(const QString &caption, const QString &tip, const QString &name,
                           QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFixedSize(CONTROL_W, CONTROL_H);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    return button;
}

QLabel *plainLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

} // namespace

HeaderBar::HeaderBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headerBand"));
    setAttribute(Qt::WA_StyledBackground);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(22, 18, 140, 20);
    row->setSpacing(12);

    auto *titleBlock = new QWidget(this);
    titleBlock->setObjectName(QStringLiteral("titleBlock"));
    auto *titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    m_title = plainLabel(QStringLiteral("Tenuro"), QStringLiteral("appTitle"), titleBlock);
    m_subtitle = plainLabel(QStringLiteral("Десктоп · схема, риски, экспорт"),
                            QStringLiteral("appSubtitle"), titleBlock);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);
    row->addWidget(titleBlock, 1);

    m_commandRow = new QHBoxLayout;
    m_commandRow->setSpacing(12);
    row->addLayout(m_commandRow);

    m_windowControls = new QWidget(this);
    m_windowControls->setObjectName(QStringLiteral("windowControls"));
    m_windowControls->setAccessibleName(QStringLiteral("Управление окном"));
    auto *controls = new QHBoxLayout(m_windowControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    m_minimise = windowControl(QStringLiteral("—"), QStringLiteral("Свернуть"),
                               QStringLiteral("minimiseButton"), m_windowControls);
    m_maximise = windowControl(QStringLiteral("□"), QStringLiteral("Развернуть"),
                               QStringLiteral("maximiseButton"), m_windowControls);
    m_close = windowControl(QStringLiteral("✕"), QStringLiteral("Закрыть"),
                            QStringLiteral("closeButton"), m_windowControls);
    controls->addWidget(m_minimise);
    controls->addWidget(m_maximise);
    controls->addWidget(m_close);
    m_windowControls->adjustSize();
    m_windowControls->raise();

    connect(m_minimise, &QPushButton::clicked, this, &HeaderBar::minimiseRequested);
    connect(m_maximise, &QPushButton::clicked, this, &HeaderBar::toggleMaximiseRequested);
    connect(m_close, &QPushButton::clicked, this, &HeaderBar::quitRequested);

    new WindowDragHandle(this);
}

QPushButton *HeaderBar::addCommand(const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    m_commandRow->addWidget(button);
    return button;
}

void HeaderBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeWindowControls();
}

void HeaderBar::placeWindowControls()
{
    // Pinned to the top-right corner, outside the band's layout.
    m_windowControls->move(width() - m_windowControls->width(), 0);
    m_windowControls->raise();
}

} // namespace Tenuro::Shell
