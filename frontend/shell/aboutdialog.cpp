#include "aboutdialog.h"

#include "themes/appfonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tenuro::Shell {

namespace {

QLabel *plainLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *host)
    : OverlayLayer(host, 0.55, MAX_WIDTH)
{
    setObjectName(QStringLiteral("aboutDialog"));
    auto *column = new QVBoxLayout(card());
    column->setContentsMargins(28, 24, 28, 22);
    column->setSpacing(8);
    QLabel *title = plainLabel(QStringLiteral("О программе"), "dialogTitle", card());
    title->setObjectName(QStringLiteral("aboutTitle"));
    column->addWidget(title);
    column->addWidget(plainLabel(QStringLiteral("Функции приложения."), "dialogSub", card()));
    column->addSpacing(8);

    column->addWidget(plainLabel(QStringLiteral("Что умеет программа"), "sectionHeading", card()));
    static const char16_t *const features[] = {
        u"Построение схем владения с компаниями и физлицами.",
        u"Добавление/редактирование связей владения и ЕИО.",
        u"Расчёт итоговой доли владения по всем цепочкам.",
        u"Подсветка путей на схеме и визуальный анализ структуры.",
        u"Автосохранение, undo/redo, выравнивание и управление компоновкой.",
        u"Экспорт в JSON, PNG, PDF и документ для подписи в RTF.",
    };
    for (const char16_t *feature : features) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *bullet = plainLabel(QStringLiteral("•"), "muted", card());
        bullet->setAccessibleName(QString()); // decoration only
        bullet->setAlignment(Qt::AlignTop);
        bullet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        QLabel *item = plainLabel(QString::fromUtf16(feature), nullptr, card());
        item->setObjectName(QStringLiteral("aboutFeature"));
        m_items << item;
        row->addWidget(bullet);
        row->addWidget(item, 1);
        column->addLayout(row);
    }
    column->addSpacing(10);

    column->addWidget(plainLabel(QStringLiteral("Обновления"), "sectionHeading", card()));
    auto *checkRow = new QHBoxLayout;
    m_check = new QPushButton(QStringLiteral("Проверить обновления"), card());
    m_check->setObjectName(QStringLiteral("checkUpdatesButton"));
    m_check->setProperty("look", QStringLiteral("plain"));
    m_check->setFixedHeight(40);
    checkRow->addWidget(m_check);
    checkRow->addStretch(1);
    column->addLayout(checkRow);
    m_result = plainLabel(QString(), "muted", card());
    m_result->setObjectName(QStringLiteral("updateResult"));
    m_result->hide();
    column->addWidget(m_result);
    column->addSpacing(10);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Закрыть"), card());
    m_close->setObjectName(QStringLiteral("aboutCloseButton"));
    m_close->setProperty("look", QStringLiteral("primary"));
    m_close->setFixedHeight(40);
    bottom->addWidget(m_close);
    column->addLayout(bottom);

    connect(m_check, &QPushButton::clicked, this, &AboutDialog::checkUpdatesRequested);
    connect(m_close, &QPushButton::clicked, this, &AboutDialog::closeAbout);
    connect(this, &OverlayLayer::backdropPressed, this, &AboutDialog::closeAbout);
    Themes::applyRoleFonts(this);
}

void AboutDialog::openAbout()
{
    m_result->hide();
    m_result->clear();
    showLayer();
    placeCard();
}

void AboutDialog::closeAbout()
{
    hideLayer();
}

} // namespace Tenuro::Shell
