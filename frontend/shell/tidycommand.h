#pragma once

#include <QObject>

namespace Tenuro::Canvas {
class SchemeCanvas;
}

namespace Tenuro::Shell {

class EditorSession;

// "Упорядочить" without freezing the window: a large scheme is laid out on a worker thread
// from a copy, under the transient notice, and the result comes back as one undoable step
// followed by a fit. When the scheme changed meanwhile, the result is dropped: it would move
// nodes the user has just placed. Small schemes are laid out at once.
class TidyCommand final : public QObject
{
    Q_OBJECT

public:
    // From this many nodes on, the layout runs off the interface thread.
    static constexpr size_t BACKGROUND_FROM = 600;

    TidyCommand(EditorSession &session, Canvas::SchemeCanvas &canvas, QObject *parent = nullptr);

    void run();
    bool isRunning() const { return m_running; }

signals:
    // The notice's text while a layout runs in the background, and its end (applied or not).
    void started(const QString &notice);
    void finished(bool applied);

private:
    EditorSession &m_session;
    Canvas::SchemeCanvas &m_canvas;
    bool m_running = false;
};

} // namespace Tenuro::Shell
