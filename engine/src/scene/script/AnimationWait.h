#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "core/text/Symbol.h"
#include "scene/CreatureHandle.h"
#include "script/ScriptTask.h"

namespace qelAnim {
class AnimationInst;
class AnimReel;
class AnimSeqHandle;
struct RootMotion;
}  // namespace qelAnim

namespace qelScene {

class CreatureScript;

/// The animation that the creature has by that name, for another to play; null for none.
RefPtr<AnimSeqHandle> AskForAnimation(Creature& source, const Symbol& name);

/// What to play: the animation that `source` has by that name, else `reel`, else the creature's own
/// sequence of that name.
struct AnimationRequest {
    Symbol name;
    AnimReel* reel = nullptr;
    /// How often it must reach its target. At 0 or less it plays until the wait is aborted.
    int count = 0;
    Creature* source = nullptr;

    /// The creature that it follows, so that the two bones meet.
    Creature* linked = nullptr;
    int linkedBone = 0;
    int ownBone = 0;
};

/// Starts an animation of a creature that has a `CreatureScript`, and then drives it for as long as
/// that script's animating flag stays set. Aborting it clears the flag, and leaves the pose.
///
/// Once a later wait has started another animation, this one only watches the flag: a handler of
/// "targetreached" may enter a state that does so before this wait is aborted.
class AnimationWait final : public ScriptTask {
public:
    AnimationWait(Creature& creature, const AnimationRequest& request);

    bool IsRunning() const override;
    void Abort() override;
    void Update(float dt) override;

private:
    /// The script while the animation that it plays is this wait's, else null.
    CreatureScript* GetOwnScript() const;
    /// The same while that is to advance.
    CreatureScript* GetUnpausedScript() const;
    void Advance(CreatureScript& script, float& time);
    void OnTargetReached(CreatureScript& script);
    void Finish();

    WeakPtr<Creature> m_creature;
    int m_count;
    uint32_t m_animationNumber = 0;
};

/// Moves a creature from its initial placement by the root bone of a sequence. While something
/// holds the creature back, the animation waits for it.
class RootMotionAnimationWait final : public ScriptTask {
public:
    RootMotionAnimationWait(Creature& creature, const Symbol& name);

    bool IsRunning() const override { return !m_done && m_creature; }
    void Abort() override { m_done = true; }
    void Update(float dt) override;

private:
    bool IsHeldBack() const;
    void Advance(AnimationInst& animation, float dt);
    void FollowRoot(Creature& creature, AnimationInst& animation);

    WeakPtr<Creature> m_creature;
    bool m_done;
    /// How far the creature was from where the root wanted it.
    float m_positionError = 0;
    float m_rotationError = 0;
    /// How far the root went in the last step.
    float m_stepDistance = 0;
    float m_stepAngle = 0;
};

}  // namespace qelScene
