#include "history.h"

#include "schemefile.h"

namespace Tenuro::Model {

History::History(const Scheme &scheme)
    : m_scheme(scheme)
{}

std::string History::snapshot() const
{
    std::string out;
    appendSchemeCompactJson(out, m_scheme);
    return out;
}

void History::remember()
{
    if (m_restoring)
        return;
    push(snapshot());
}

void History::push(std::string entry)
{
    m_undo.push_back(std::move(entry));
    m_redo.clear();
    while (m_undo.size() > size_t(MAX_UNDO))
        m_undo.pop_front();
}

std::optional<std::string> History::takeUndo()
{
    if (m_undo.empty() || m_restoring)
        return std::nullopt;
    std::string entry = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(snapshot());
    return entry;
}

std::optional<std::string> History::takeRedo()
{
    if (m_redo.empty() || m_restoring)
        return std::nullopt;
    std::string entry = std::move(m_redo.back());
    m_redo.pop_back();
    // The two sides never hold more than MAX_UNDO together, so no trimming here.
    m_undo.push_back(snapshot());
    return entry;
}

} // namespace Tenuro::Model
