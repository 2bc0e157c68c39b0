#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSound {

/// An intrusive list, newest member first, whose members are served a few at a time, in turn. Any
/// member may leave or die in the middle of a walk. The list owns none of them.
template <class T>
class ServiceList {
public:
    /// A member's place in one list at a time.
    class Link {
    public:
        explicit Link(T& owner) : m_owner(owner) {}
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        ~Link() { Leave(); }

        bool IsLinked() const { return m_list != nullptr; }
        void Leave()
        {
            if (m_list) {
                m_list->Remove(*this);
            }
        }

    private:
        friend ServiceList;

        T& m_owner;
        ServiceList* m_list = nullptr;
        Link* m_next = nullptr;
        Link* m_previous = nullptr;
    };

    constexpr ServiceList() = default;
    ServiceList(const ServiceList&) = delete;
    ServiceList& operator=(const ServiceList&) = delete;
    ~ServiceList()
    {
        while (m_head) {
            Remove(*m_head);
        }
    }

    uint32_t GetCount() const { return m_count; }
    bool Contains(const Link& link) const { return link.m_list == this; }
    /// Null when the list is empty.
    T* GetFront() const { return m_head ? &m_head->m_owner : nullptr; }

    /// Takes the link out of any other list. A member of this one keeps its place.
    void Add(Link& link)
    {
        if (Contains(link)) {
            return;
        }
        link.Leave();
        link.m_list = this;
        link.m_previous = nullptr;
        link.m_next = m_head;
        if (m_head) {
            m_head->m_previous = &link;
        }
        m_head = &link;
        ++m_count;
    }

    /// The member whose turn it is; after the last one comes the first. Null when there is none.
    T* TakeTurn()
    {
        Link* const link = m_turn.next ? m_turn.next : m_head;
        m_turn.next = link ? link->m_next : nullptr;
        return link ? &link->m_owner : nullptr;
    }
    /// Whether the last turn went to the last member.
    bool IsRoundOver() const { return !m_turn.next; }

    /// Members that join during the walk are not visited.
    template <class Visitor>
    void ForEach(Visitor visit)
    {
        Cursor walk = {m_head, m_turn.outer};
        m_turn.outer = &walk;
        while (Link* const link = walk.next) {
            walk.next = link->m_next;
            visit(link->m_owner);
        }
        m_turn.outer = walk.outer;
    }

private:
    /// The cursors of the turn and of all walks in progress form a chain.
    struct Cursor {
        Link* next = nullptr;
        Cursor* outer = nullptr;
    };

    void Remove(Link& link)
    {
        for (Cursor* cursor = &m_turn; cursor; cursor = cursor->outer) {
            if (cursor->next == &link) {
                cursor->next = link.m_next;
            }
        }
        (link.m_previous ? link.m_previous->m_next : m_head) = link.m_next;
        if (link.m_next) {
            link.m_next->m_previous = link.m_previous;
        }
        link.m_list = nullptr;
        --m_count;
    }

    Link* m_head = nullptr;
    Cursor m_turn;
    uint32_t m_count = 0;
};

}  // namespace qelSound
