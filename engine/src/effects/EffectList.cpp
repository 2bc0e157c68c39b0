/*
 * Threads instances into a doubly linked list through a link inside each one, so that listing
 * allocates nothing and removal needs no search.
 */
#include "effects/EffectList.h"

#include <utility>

namespace qelRender {

void EffectList::Insert(EffectInstBase& instance, EffectInstBase* previous, EffectInstBase* next)
{
    assert(!(instance.*m_link).isListed);
    instance.*m_link = {.previous = previous, .next = next, .isListed = true};
    (previous ? (previous->*m_link).next : m_first) = &instance;
    (next ? (next->*m_link).previous : m_last) = &instance;
}

void EffectList::Remove(EffectInstBase& instance)
{
    // The link is reset as it is read, so a second removal finds it unlisted and stops.
    const auto [previous, next, isListed] = std::exchange(instance.*m_link, {});
    if (!isListed) {
        return;
    }
    (previous ? (previous->*m_link).next : m_first) = next;
    (next ? (next->*m_link).previous : m_last) = previous;
    // A ForEach under way would have come here next, so it skips ahead.
    if (m_nextToVisit == &instance) {
        m_nextToVisit = next;
    }
}

EffectInstBase* EffectList::PopFront()
{
    EffectInstBase* const first = m_first;
    if (first) {
        Remove(*first);
    }
    return first;
}

void EffectList::Clear()
{
    while (m_first) {
        Remove(*m_first);
    }
}

}  // namespace qelRender
