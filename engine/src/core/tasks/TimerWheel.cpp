/*
 * Queues scheduler entries by frame or by due time, on nodes that are reused. A node that `Give`
 * takes back goes on a free list, from which `Take` serves first.
 */
#include "core/tasks/TimerWheel.h"

#include <algorithm>

namespace qelThread {

QueueNodePool::Node* QueueNodePool::Take(RefPtr<SchedulerEntry> entry)
{
    void* memory = m_free ? std::exchange(m_free, m_free->next)
                          : AllocOrStop(m_stack, sizeof(Node), AllocKind::QelThread);
    return new (memory) Node{std::move(entry), nullptr};
}

RefPtr<SchedulerEntry> QueueNodePool::Give(Node* node)
{
    node->next = std::exchange(m_free, node);
    return std::move(node->entry);
}

void TimerWheel::BeginFrame(uint32_t frameEnd)
{
    m_nextFrame ^= 1;
    // The slot that holds the frame's end is due as well, so `m_write` is one past it.
    m_write = (GetSlotAt(frameEnd) + 1) % kSlotCount;
    m_horizon = static_cast<float>(kSlotCount - 1 - CountDueSlots()) * kSlotSeconds;
}

TimerWheel::Queue& TimerWheel::GetSlotAfter(uint32_t frameEnd, float seconds)
{
    const float delay = std::max(0.0f, std::min(m_horizon, seconds));
    const uint32_t slot = GetSlotAt(frameEnd + static_cast<uint32_t>(delay * 1'000'000.0f));
    // With `m_write` at 6, a delay too short to leave slot 5 goes to slot 6.
    return m_slots[(slot + 1) % kSlotCount == m_write ? m_write : slot];
}

void TimerWheel::PushBack(Queue& queue, RefPtr<SchedulerEntry> entry)
{
    QueueNodePool::Node* node = m_nodes.Take(std::move(entry));
    (queue.head ? queue.tail->next : queue.head) = node;
    // `tail` goes stale when a queue empties; only `head` tells.
    queue.tail = node;
    ++m_count;
}

RefPtr<SchedulerEntry> TimerWheel::PopFront(Queue& queue)
{
    --m_count;
    // The queue must not be empty.
    return m_nodes.Give(std::exchange(queue.head, queue.head->next));
}

void TimerWheel::Drain()
{
    // A stopping thread may fill a queue already passed, hence the repeat.
    while (m_count > 0) {
        for (Queue& queue : m_frameQueues) {
            DrainQueue(queue);
        }
        for (Queue& queue : m_slots) {
            DrainQueue(queue);
        }
    }
}

void TimerWheel::DrainQueue(Queue& queue)
{
    while (queue.head) {
        const RefPtr<SchedulerEntry> entry = PopFront(queue);
        if (entry->owner) {
            entry->owner->Stop();
        }
    }
}

}  // namespace qelThread
