#pragma once

#include "core/memory/Ptr32.h"

#include <span>

namespace qelRender {

/// The timed events of an emitter's or a particle's modules, earliest first. The owner provides a
/// node for each module that uses events.
class EventQueue {
public:
    struct Node {
        int32_t id;  ///< The index of the module that scheduled it.
        float time;
        Ptr32<Node> next;
    };

    /// Puts the nodes, which need not be initialised, on the free list.
    void Init(std::span<Node> nodes);
    /// Goes after the events of the same time. Without a free node, the event is dropped.
    void Schedule(int32_t id, float time);
    /// Null when nothing is scheduled.
    const Node* GetFront() const { return m_scheduled; }
    void PopFront();
    void Clear();

private:
    void PushFree(Node& node);

    Ptr32<Node> m_scheduled;
    Ptr32<Node> m_free;
};

}  // namespace qelRender
