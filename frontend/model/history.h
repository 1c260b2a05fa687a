#pragma once

#include "schemechange.h"

#include <deque>

namespace Tenuro::Model {

class Scheme;

// The undo and redo stacks of one scheme. Entries are recorded from the scheme's own change
// reports, so no edit can forget its entry: each report is one entry, and the reports between
// beginGroup() and endGroup() are folded into one (a gesture, a command of several operations).
// An entry holds what changed with its values before and after, not a copy of the scheme.
class History
{
public:
    static constexpr int MAX_UNDO = 80;

    explicit History(Scheme &scheme);

    // A change report of the scheme. Ignored while an entry is restored or recording is off.
    void record(const SchemeChangeSet &changes);

    // Reports until the matching endGroup() make one entry. Groups nest; the outermost decides.
    // A group that changed nothing records an entry only when `keepEmpty` says so; one that is
    // not kept records nothing (its changes stay in the scheme).
    void beginGroup();
    void endGroup(bool keep = true, bool keepEmpty = false);
    bool groupOpen() const { return m_groupDepth > 0; }

    // One step back or forward through the scheme's operations. False when there was nothing to
    // do or a restore runs.
    bool undo();
    bool redo();

    bool canUndo() const { return !m_undo.empty(); }
    // The entries that undo() and redo() would take next, or null.
    const SchemeChangeSet *nextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const SchemeChangeSet *nextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }

    bool isRestoring() const { return m_restoring; }
    // Off while the stored state is restored at start-up: that load is no user edit.
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }

    // Roughly what both stacks hold, in bytes.
    size_t memoryBytes() const;

private:
    void push(SchemeChangeSet entry);

    Scheme &m_scheme;
    std::deque<SchemeChangeSet> m_undo; // oldest first
    std::deque<SchemeChangeSet> m_redo; // most recently undone last
    SchemeChangeSet m_group;
    int m_groupDepth = 0;
    bool m_restoring = false;
    bool m_recording = true;
};

} // namespace Tenuro::Model
