#pragma once

#include "anim/graph/AnimFunctionTable.h"
#include "core/containers/Array.h"

namespace qelAnim {

/// The switch that the game's event functions obey: on, except while a cinematic plays.
bool AnimEventsEnabled();
void SetAnimEventsEnabled(bool enabled);

/// Whether a time lies between `before` (included) and `now` (excluded), whichever is earlier.
constexpr bool IsInWindow(float time, float now, float before)
{
    return (before <= time && time < now) || (now < time && time <= before);
}

/// A call at a time of a clip, a sequence or a blend. One without a function never fires.
struct AnimEvent {
    /// Fires even when the clip or sequence is left before its time.
    static constexpr uint32_t kMustFire = 1;

    // These return whether the event fired.
    bool FireInWindow(AnimOwner* owner, float now, float before) const;
    /// For leaving at `now`: fires if it lies ahead in that direction, or the direction is 0.
    bool FireMustFire(AnimOwner* owner, float now, float direction) const;

    float time = 0;
    uint32_t flags = 0;
    AnimEventFunction function = nullptr;
    AnimParams params;
};

struct AnimEventList {
    void Fire(AnimOwner* owner, float now, float before) const;
    void FireMustFire(AnimOwner* owner, float now, float direction) const;

    Array<AnimEvent> events{AllocKind::Animation};
};

}  // namespace qelAnim
