#pragma once

#include "core/memory/Stack.h"
#include "core/tasks/SchedulerEntry.h"

#include <array>

namespace qelThread {

/// Recycles the nodes of the scheduler's queues, so that queueing allocates only while it warms up.
class QueueNodePool {
public:
    struct Node {
        RefPtr<SchedulerEntry> entry;
        Ptr32<Node> next;
    };

    Node* Take(RefPtr<SchedulerEntry> entry);
    RefPtr<SchedulerEntry> Give(Node* node);

private:
    Stack m_stack{12000, 1024, alignof(Node)};
    Node* m_free = nullptr;
};

/// The queued threads of one phase. Those that run every frame alternate between two queues; the
/// others wait in the slot of the 8.192 ms in which they fall due. Times are microseconds of the
/// scheduler's clock.
class TimerWheel {
public:
    struct Queue {
        Ptr32<QueueNodePool::Node> head;
        Ptr32<QueueNodePool::Node> tail;
    };

    explicit TimerWheel(QueueNodePool& nodes) : m_nodes(nodes) {}

    uint32_t GetCount() const { return m_count; }

    /// Swaps the two queues, and makes the slots up to the end of the frame due.
    void BeginFrame(uint32_t frameEnd);

    Queue& GetThisFrame() { return m_frameQueues[m_nextFrame ^ 1]; }
    Queue& GetNextFrame() { return m_frameQueues[m_nextFrame]; }
    /// Never a slot that is due now; an interval that would wrap around the wheel is shortened.
    Queue& GetSlotAfter(uint32_t frameEnd, float seconds);

    uint32_t CountDueSlots() const { return (m_write - m_read) % kSlotCount; }
    Queue& GetFirstDueSlot() { return m_slots[m_read]; }
    void FinishFirstDueSlot() { m_read = (m_read + 1) % kSlotCount; }

    void PushBack(Queue& queue, RefPtr<SchedulerEntry> entry);
    RefPtr<SchedulerEntry> PopFront(Queue& queue);

    /// Stops every queued thread, and those that they queue here as they stop.
    void Drain();

private:
    static constexpr uint32_t kSlotCount = 2048;
    static constexpr uint32_t kSlotShift = 13;
    static constexpr float kSlotSeconds = 0.008192f;

    static uint32_t GetSlotAt(uint32_t time) { return (time >> kSlotShift) % kSlotCount; }
    void DrainQueue(Queue& queue);

    QueueNodePool& m_nodes;
    uint32_t m_count = 0;
    /// The slots from `m_read` up to `m_write` are due.
    uint32_t m_read = 0;
    uint32_t m_write = 0;
    /// The longest delay that does not pass `m_read`, in seconds.
    float m_horizon = 4.0f;
    uint32_t m_nextFrame = 0;
    std::array<Queue, 2> m_frameQueues;
    std::array<Queue, kSlotCount> m_slots;
};

}  // namespace qelThread
