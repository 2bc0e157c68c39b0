#pragma once

#include "core/containers/Array.h"

namespace qelRender {

/// Deletes objects when `Delay` frames have ended after the one in which they were added, so that
/// no frame list in flight refers to them any more.
template <class T, int Delay>
class ReleaseQueue {
public:
    ReleaseQueue() = default;
    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;
    ~ReleaseQueue()
    {
        for (int i = 0; i <= Delay; ++i) {
            EndFrame();
        }
    }

    void Add(T* object) { m_frames[m_current].PushBack(object); }

    void EndFrame()
    {
        m_current = (m_current + 1) % std::size(m_frames);
        for (T* object : m_frames[m_current]) {
            delete object;
        }
        m_frames[m_current].Clear();
    }

private:
    Array<T*> m_frames[Delay + 1];
    size_t m_current = 0;
};

}  // namespace qelRender
