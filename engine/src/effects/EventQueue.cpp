/*
 * Moves the owner's nodes between a free list and a list of scheduled events sorted by time, and
 * so allocates nothing itself.
 */
#include "effects/EventQueue.h"

#include <utility>

namespace qelRender {

void EventQueue::Init(std::span<Node> nodes)
{
    for (Node& node : nodes) {
        PushFree(node);
    }
}

void EventQueue::Schedule(int32_t id, float time)
{
    if (!m_free) {
        return;
    }
    Ptr32<Node>* link = &m_scheduled;
    // Passing equal times keeps the order of scheduling: with events at 1.0 and 2.0, another at
    // 1.0 goes between them.
    while (*link && (*link)->time <= time) {
        link = &(*link)->next;
    }
    Node* const node = std::exchange(m_free, m_free->next);
    *node = {.id = id, .time = time, .next = *link};
    *link = node;
}

void EventQueue::PopFront()
{
    assert(m_scheduled);
    PushFree(*std::exchange(m_scheduled, m_scheduled->next));
}

void EventQueue::Clear()
{
    while (m_scheduled) {
        PopFront();
    }
}

void EventQueue::PushFree(Node& node)
{
    node.next = std::exchange(m_free, &node);
}

}  // namespace qelRender
