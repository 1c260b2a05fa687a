#include "mainwindow.h"

#include "editorsession.h"
#include "headerbar.h"
#include "hostapi.h"
#include "keyvaluestore.h"
#include "schemefilecommands.h"
#include "statsstrip.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Tenuro::Shell {

MainWindow::MainWindow(HostApi *host, KeyValueStore *store, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("mainWindow"));
    if (!store) {
        m_ownStore = std::make_unique<UserSettingsStore>();
        store = m_ownStore.get();
    }
    m_session = new EditorSession(host, store, this);
    m_files = new SchemeFileCommands(*m_session, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The whole content scrolls vertically when it is taller than the window.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("contentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("content"));
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new HeaderBar(content);
    column->addWidget(m_header);
    QPushButton *save = m_header->addCommand(QStringLiteral("Сохранить JSON"),
                                             QStringLiteral("saveJsonButton"));
    QPushButton *open = m_header->addCommand(QStringLiteral("Загрузить JSON"),
                                             QStringLiteral("loadJsonButton"));
    connect(save, &QPushButton::clicked, m_files, &SchemeFileCommands::saveFile);
    connect(open, &QPushButton::clicked, m_files, &SchemeFileCommands::openFile);

    auto *mainArea = new QWidget(content);
    mainArea->setObjectName(QStringLiteral("mainArea"));
    auto *areaLayout = new QVBoxLayout(mainArea);
    areaLayout->setContentsMargins(16, 16, 16, 16);
    column->addWidget(mainArea, 1);

    m_canvasCard = new QFrame(mainArea);
    m_canvasCard->setObjectName(QStringLiteral("canvasCard"));
    m_canvasCard->setMinimumHeight(320);
    areaLayout->addWidget(m_canvasCard, 1);
    auto *cardLayout = new QVBoxLayout(m_canvasCard);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->addStretch(1);
    m_stats = new StatsStrip(m_canvasCard);
    cardLayout->addWidget(m_stats, 0, Qt::AlignLeft | Qt::AlignBottom);

    connect(m_session, &EditorSession::statsChanged, m_stats, &StatsStrip::setCounts);

    if (m_host) {
        connect(m_header, &HeaderBar::minimiseRequested, this, [this] { m_host->WindowMinimise(); });
        connect(m_header, &HeaderBar::toggleMaximiseRequested, this,
                [this] { m_host->WindowToggleMaximise(); });
        connect(m_header, &HeaderBar::quitRequested, this, [this] { m_host->Quit(); });
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::start()
{
    m_session->runStartup();
}

} // namespace Tenuro::Shell
