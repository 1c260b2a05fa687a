#include "history.h"

#include "scheme.h"

namespace Tenuro::Model {

History::History(Scheme &scheme)
    : m_scheme(scheme)
{}

void History::record(const SchemeChangeSet &changes)
{
    if (m_restoring || !m_recording || changes.empty())
        return;
    if (m_groupDepth > 0) {
        SchemeChangeSet copy = changes;
        m_group.merge(std::move(copy));
        return;
    }
    push(changes);
}

void History::beginGroup()
{
    if (m_groupDepth++ == 0)
        m_group = SchemeChangeSet{{}, m_scheme.nextId(), m_scheme.nextId()};
}

void History::endGroup(bool keep, bool keepEmpty)
{
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return;
    SchemeChangeSet group = std::move(m_group);
    m_group = {};
    if (keep && (!group.empty() || keepEmpty))
        push(std::move(group));
}

void History::push(SchemeChangeSet entry)
{
    m_undo.push_back(std::move(entry));
    m_redo.clear();
    while (m_undo.size() > size_t(MAX_UNDO))
        m_undo.pop_front();
}

bool History::undo()
{
    if (m_undo.empty() || m_restoring)
        return false;
    SchemeChangeSet entry = std::move(m_undo.back());
    m_undo.pop_back();
    m_restoring = true;
    m_scheme.apply(entry, false);
    m_restoring = false;
    m_redo.push_back(std::move(entry));
    return true;
}

bool History::redo()
{
    if (m_redo.empty() || m_restoring)
        return false;
    SchemeChangeSet entry = std::move(m_redo.back());
    m_redo.pop_back();
    m_restoring = true;
    m_scheme.apply(entry, true);
    m_restoring = false;
    // The two sides never hold more than MAX_UNDO together, so no trimming here.
    m_undo.push_back(std::move(entry));
    return true;
}

size_t History::memoryBytes() const
{
    size_t bytes = sizeof(*this);
    for (const SchemeChangeSet &entry : m_undo)
        bytes += entry.memoryBytes();
    for (const SchemeChangeSet &entry : m_redo)
        bytes += entry.memoryBytes();
    return bytes;
}

} // namespace Tenuro::Model
