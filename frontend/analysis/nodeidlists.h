#pragma once

#include <model/node.h>

#include <span>
#include <vector>

namespace Tenuro::Analysis {

// A list of node-id sequences kept in one flat buffer. Chain enumeration can produce millions of
// chains; one allocation per chain would cost more than the enumeration itself.
class NodeIdLists
{
public:
    using Sequence = std::span<const Model::NodeId>;

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    Sequence at(qsizetype i) const
    {
        const size_t begin = i == 0 ? 0 : m_ends[size_t(i) - 1];
        return Sequence(m_ids.data() + begin, m_ends[size_t(i)] - begin);
    }
    Sequence operator[](qsizetype i) const { return at(i); }
    // Total number of ids over all sequences.
    size_t idCount() const { return m_ids.size(); }

    void append(Sequence ids)
    {
        m_ids.insert(m_ids.end(), ids.begin(), ids.end());
        m_ends.push_back(m_ids.size());
    }
    void append(std::initializer_list<Model::NodeId> ids)
    {
        append(Sequence(ids.begin(), ids.size()));
    }
    // A sequence made of `prefix` followed by `last`.
    void append(Sequence prefix, Model::NodeId last)
    {
        // Chains are short: a plain loop beats a library copy call per chain.
        for (const Model::NodeId id : prefix)
            m_ids.push_back(id);
        m_ids.push_back(last);
        m_ends.push_back(m_ids.size());
    }
    // Building a sequence piece by piece: push ids, then close it.
    void push(Model::NodeId id) { m_ids.push_back(id); }
    void close() { m_ends.push_back(m_ids.size()); }
    void reserve(size_t sequences, size_t ids)
    {
        m_ends.reserve(sequences);
        m_ids.reserve(ids);
    }

    std::vector<std::vector<Model::NodeId>> toVectors() const;

    class const_iterator
    {
    public:
        using value_type = Sequence;
        using difference_type = qsizetype;
        const_iterator(const NodeIdLists *lists, qsizetype i)
            : m_lists(lists)
            , m_i(i)
        {}
        Sequence operator*() const { return m_lists->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }

    private:
        const NodeIdLists *m_lists;
        qsizetype m_i;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    std::vector<Model::NodeId> m_ids;
    std::vector<size_t> m_ends; // end offset of each sequence in m_ids
};

// Chains from a source to a target, each the node ids from the source to the target.
using ChainList = NodeIdLists;

} // namespace Tenuro::Analysis
