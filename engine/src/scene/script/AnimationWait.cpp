/*
 * Drives animations of a creature as script tasks, in two ways. AnimationWait moves the creature
 * by the root motion of each pass and counts how often the sequence reaches its end.
 * RootMotionAnimationWait places the creature where the root bone wants it, measured from the
 * initial transform, and holds the animation while the creature lags behind. Both signal through
 * the animating flag of the CreatureScript. An AnimationWait also remembers the script's animation
 * number, by which it notices that a later animation has taken over the flag.
 */
#include "scene/script/AnimationWait.h"

#include "anim/AnimationInst.h"
#include "scene/CreatureMessage.h"
#include "scene/script/CreatureScript.h"

namespace qelScene {
namespace {

constexpr int kMainLayer = 0;
/// An update gives up after this many passes that use no time.
constexpr int kMaxStalledPasses = 3;

// A creature may lag this far, or by two steps of its animation, before the animation waits.
constexpr float kAllowedDistance = 6.0f;
constexpr float kAllowedAngle = 0.05f;
constexpr float kAllowedSteps = 2.0f;

// It has arrived when it is this near.
constexpr float kArrivalDistance = 0.1f;
constexpr float kArrivalAngle = 0.01f;

void SetAnimating(const Creature* creature, bool animating)
{
    if (CreatureScript* script = CreatureScript::Of(creature)) {
        script->SetAnimating(animating);
    }
}

bool HasReachedTarget(const AnimationInst& animation)
{
    return animation.GetLayerResult(kMainLayer) & kSequenceEnded;
}

/// Returns whether it has started.
bool Play(AnimationInst& animation, Creature& creature, const AnimationRequest& request)
{
    if (!request.source && !request.reel) {
        return animation.PlaySequenceByName(request.name, &creature, kMainLayer);
    }
    const RefPtr<AnimSeqHandle> handle = request.source
                                             ? AskForAnimation(*request.source, request.name)
                                             : AnimSeqHandle::FromReel(*request.reel);
    return handle && animation.PlaySeqHandle(*handle, &creature, kMainLayer);
}

void MoveByRoot(Creature& creature, const CreatureScript& script, const RootMotion& motion)
{
    // Ignoring is tested first and so wins over accumulating. With neither set, the creature goes
    // back to its initial transform after each pass.
    if (CreatureScript::s_animIgnoreMotion.Get(script)) {
        return;
    }
    if (!CreatureScript::s_animAccumMotion.Get(script)) {
        creature.ResetToInitialTransform();
        return;
    }
    Vec4 position = creature.GetPosition();
    Vec4 angles = creature.GetRotation();
    ApplyRootMotion(motion, angles, position);
    creature.SetPosition(position);
    creature.SetRotation(angles);
}

}  // namespace

RefPtr<AnimSeqHandle> AskForAnimation(Creature& source, const Symbol& name)
{
    const String text = name.ToString();
    ExternAnimationMessage message(text.CStr());
    source.SendMessage(message);
    return message.answer;
}

AnimationWait::AnimationWait(Creature& creature, const AnimationRequest& request)
    : m_creature(&creature), m_count(std::max(request.count, 0))
{
    const RefPtr<AnimationInst> animation = creature.GetAnimInst();
    // Must come before the number is read below. Setting the flag raises the number, so one read
    // earlier would be too low by one, and GetOwnScript would return null from the start.
    SetAnimating(&creature, animation && Play(*animation, creature, request));
    if (const CreatureScript* script = CreatureScript::Of(&creature)) {
        m_animationNumber = script->GetAnimationNumber();
    }

    AnimationInst* followed = request.linked ? request.linked->GetAnimInst() : nullptr;
    if (animation && followed) {
        animation->LinkToBone(*followed, request.linkedBone, request.ownBone);
    }
}

bool AnimationWait::IsRunning() const
{
    const CreatureScript* script = CreatureScript::Of(m_creature);
    return script && script->IsAnimating();
}

void AnimationWait::Abort()
{
    // Finish finds the script through m_creature, so the creature is let go afterwards. From then
    // on IsRunning is false, even if another animation sets the flag again.
    Finish();
    m_creature.Reset();
}

void AnimationWait::Update(float dt)
{
    CreatureScript* script = GetUnpausedScript();
    // At speed 1.5, a dt of 0.02 gives 0.03 to play. A speed of zero or below gives nothing, and
    // the loop is skipped.
    float time = script ? dt * script->GetAnimationSpeed() : 0.0f;
    for (int stalled = 0; script && time > 0.0f && stalled < kMaxStalledPasses;) {
        const float before = time;
        Advance(*script, time);
        // A pass that leaves the time as it was counts as stalled. The count is not reset by a
        // pass that does use time, so the third stalled one ends the update.
        stalled += time == before;
        // Looked up again because the pass may have run scripts that paused, ended or replaced the
        // animation.
        script = GetUnpausedScript();
    }
}

CreatureScript* AnimationWait::GetOwnScript() const
{
    CreatureScript* script = CreatureScript::Of(m_creature);
    return script && script->GetAnimationNumber() == m_animationNumber ? script : nullptr;
}

CreatureScript* AnimationWait::GetUnpausedScript() const
{
    CreatureScript* script = GetOwnScript();
    const bool runs = script && script->IsAnimating() && script->GetAnimInst();
    return runs && !CreatureScript::s_animIsPaused.Get(*script) ? script : nullptr;
}

void AnimationWait::Advance(CreatureScript& script, float& time)
{
    // The animation's events run scripts, which may end this wait or the creature.
    const RefPtr<Creature> creature = m_creature.Get();
    const RefPtr<AnimationInst> animation = creature->GetAnimInst();
    RootMotion motion;
    animation->Update(time, &motion, creature.Get());
    creature->UpdateBounds();
    MoveByRoot(*creature, script, motion);
    // After an abort, or once a later animation has taken over, GetOwnScript is null and the end
    // of the sequence is not counted here.
    if (GetOwnScript() && HasReachedTarget(*animation)) {
        OnTargetReached(script);
    }
}

void AnimationWait::OnTargetReached(CreatureScript& script)
{
    CreatureScript::Send_targetreached(script);
    // With a count of 2, the first end leaves 1, and the second leaves 0 and finishes. A count of
    // 0 skips the decrement, so the animation plays on. If the handler of the event has started
    // another animation, Finish finds that the number differs and leaves the flag to that one.
    if (m_count > 0 && --m_count == 0) {
        Finish();
    }
}

void AnimationWait::Finish()
{
    if (CreatureScript* script = GetOwnScript()) {
        script->SetAnimating(false);
    }
}

RootMotionAnimationWait::RootMotionAnimationWait(Creature& creature, const Symbol& name)
    : m_creature(&creature)
{
    AnimationInst* animation = creature.GetAnimInst();
    // Without an animation, or when the sequence does not start, the wait is done from the
    // beginning and IsRunning is false.
    m_done = !animation || !animation->PlaySequenceByName(name, &creature, kMainLayer);
    SetAnimating(&creature, !m_done);
}

void RootMotionAnimationWait::Update(float dt)
{
    const RefPtr<Creature> creature = m_creature.Get();
    const RefPtr<AnimationInst> animation = creature ? creature->GetAnimInst() : nullptr;
    if (!animation) {
        return;
    }
    if (!m_done && !IsHeldBack()) {
        Advance(*animation, dt);
    }
    // Runs while the animation is held back, too. It is what measures the errors again, and
    // without that IsHeldBack would keep its answer and the animation would not resume.
    FollowRoot(*creature, *animation);
    if (m_done && m_positionError < kArrivalDistance && m_rotationError < kArrivalAngle) {
        SetAnimating(creature.Get(), false);
    }
}

bool RootMotionAnimationWait::IsHeldBack() const
{
    // The error contains the root's latest step, so the limit grows with it. After a step of 5
    // units it is max(6, 2 * 5) = 10, and after one of 2 units it stays at 6.
    return m_positionError >= std::max(kAllowedDistance, kAllowedSteps * m_stepDistance) ||
           m_rotationError >= std::max(kAllowedAngle, kAllowedSteps * m_stepAngle);
}

void RootMotionAnimationWait::Advance(AnimationInst& animation, float dt)
{
    RootMotion motion;
    animation.Update(dt, &motion, m_creature.Get());
    m_stepDistance = Length(motion.translation);
    m_stepAngle = Length(motion.rotation);
    // The update may run scripts that abort this wait, which sets m_done. A plain assignment could
    // clear it again.
    m_done |= HasReachedTarget(animation);
}

void RootMotionAnimationWait::FollowRoot(Creature& creature, AnimationInst& animation)
{
    const BoneTransform root = animation.GetBoneLocalTransform({});
    // Built from the initial transform and not from the present one, so that a deviation does not
    // carry over into later targets.
    const Mat44 target =
        ComposeMatrix(g_vecOne, root.rotation, root.translation) * creature.GetInitialTransform();
    const Vec4 angles = MatrixToEuler(target);

    // Measured before the creature is moved, to catch how far it had been kept from the target.
    m_positionError = Distance(creature.GetPosition(), target.GetTranslation());
    m_rotationError = Distance(creature.GetRotation(), angles);
    creature.SetPosition(target.GetTranslation());
    creature.SetRotation(angles);
}

}  // namespace qelScene
