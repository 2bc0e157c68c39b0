#pragma once

#include "effects/EffectInstBase.h"

namespace qelRender {

/// Instances threaded through one of their own links. It holds no references.
class EffectList {
public:
    explicit EffectList(EffectLink EffectInstBase::*link) : m_link(link) {}

    void PushFront(EffectInstBase& instance) { Insert(instance, nullptr, m_first); }
    void PushBack(EffectInstBase& instance) { Insert(instance, m_last, nullptr); }
    /// Nothing for an instance that is not listed.
    void Remove(EffectInstBase& instance);
    /// Null when the list is empty.
    EffectInstBase* PopFront();
    void Clear();

    /// `visit` may remove or delete any member.
    void ForEach(auto visit)
    {
        m_nextToVisit = m_first;
        while (EffectInstBase* instance = m_nextToVisit) {
            m_nextToVisit = (instance->*m_link).next;
            visit(*instance);
        }
    }

private:
    void Insert(EffectInstBase& instance, EffectInstBase* previous, EffectInstBase* next);

    EffectLink EffectInstBase::*m_link;
    EffectInstBase* m_first = nullptr;
    EffectInstBase* m_last = nullptr;
    EffectInstBase* m_nextToVisit = nullptr;
};

}  // namespace qelRender
