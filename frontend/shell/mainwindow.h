#pragma once

#include <QWidget>

#include <memory>

class QFrame;

namespace Tenuro::Shell {

class EditorSession;
class HeaderBar;
class HostApi;
class KeyValueStore;
class SchemeFileCommands;
class StatsStrip;

// The interface inside the host's frameless window: the header band, the canvas card with its
// stats strip, and the side column. Owns the editor session.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    // host may be null (no host): settings then live in the per-user store only.
    // store may be null: the per-user settings store of the current user is used.
    explicit MainWindow(HostApi *host, KeyValueStore *store = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    EditorSession &session() { return *m_session; }
    SchemeFileCommands &fileCommands() { return *m_files; }
    HeaderBar *header() const { return m_header; }
    StatsStrip *statsStrip() const { return m_stats; }
    QFrame *canvasCard() const { return m_canvasCard; }

    // Runs the start-up sequence once the interface is connected.
    void start();

private:
    HostApi *m_host;
    std::unique_ptr<KeyValueStore> m_ownStore;
    EditorSession *m_session = nullptr;
    SchemeFileCommands *m_files = nullptr;
    HeaderBar *m_header = nullptr;
    StatsStrip *m_stats = nullptr;
    QFrame *m_canvasCard = nullptr;
};

} // namespace Tenuro::Shell
