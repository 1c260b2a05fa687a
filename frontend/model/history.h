#pragma once

#include <deque>
#include <optional>
#include <string>

namespace Tenuro::Model {

class Scheme;

// The undo and redo stacks of one scheme: each entry is the scheme document as compact JSON
// text, taken just before a change. Restoring an entry is the caller's work (it loads the text
// back and runs its refresh); the history only hands the entries over.
class History
{
public:
    static constexpr int MAX_UNDO = 80;

    explicit History(const Scheme &scheme);

    std::string snapshot() const;

    // Records the scheme as it is now; nothing while an entry is being restored.
    void remember();
    // Records a snapshot taken earlier (a gesture commits the state at its press).
    void push(std::string entry);

    // The entry to load for one step back; the current state goes to the redo side. Empty
    // when there is nothing to undo or a restore runs.
    std::optional<std::string> takeUndo();
    std::optional<std::string> takeRedo();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }

    bool isRestoring() const { return m_restoring; }
    void setRestoring(bool restoring) { m_restoring = restoring; }

private:
    const Scheme &m_scheme;
    std::deque<std::string> m_undo; // oldest first
    std::deque<std::string> m_redo; // most recently undone last
    bool m_restoring = false;
};

} // namespace Tenuro::Model
