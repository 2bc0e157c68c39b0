/*
 * Fires timed calls, either as playback passes them or when a clip or sequence is left early. The
 * global switch is only stored here: firing does not test it, so event functions must ask for it
 * themselves.
 */
#include "anim/graph/AnimEvent.h"

namespace qelAnim {
namespace {

bool s_eventsEnabled = true;

}  // namespace

bool AnimEventsEnabled()
{
    return s_eventsEnabled;
}

void SetAnimEventsEnabled(bool enabled)
{
    s_eventsEnabled = enabled;
}

bool AnimEvent::FireInWindow(AnimOwner* owner, float now, float before) const
{
    // Going from 1.0 to 2.0 fires an event at 1.0, while one at 2.0 waits for the next window.
    if (!function || !IsInWindow(time, now, before)) {
        return false;
    }
    function(params, owner, now, before);
    return true;
}

bool AnimEvent::FireMustFire(AnimOwner* owner, float now, float direction) const
{
    const bool liesAhead = direction == 0 || (direction > 0 ? time > now : time < now);
    if (!function || !(flags & kMustFire) || !liesAhead) {
        return false;
    }
    function(params, owner, now, direction);
    return true;
}

void AnimEventList::Fire(AnimOwner* owner, float now, float before) const
{
    for (const AnimEvent& event : events) {
        event.FireInWindow(owner, now, before);
    }
}

void AnimEventList::FireMustFire(AnimOwner* owner, float now, float direction) const
{
    for (const AnimEvent& event : events) {
        event.FireMustFire(owner, now, direction);
    }
}

}  // namespace qelAnim
