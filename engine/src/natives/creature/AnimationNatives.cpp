/*
 * Lets creature scripts play, start and query animations. The playing natives build a task that
 * the script can wait for, while the starting ones put a sequence on the first layer and return. A
 * sequence can come from the creature itself, from another creature or from a reel. Creatures
 * without an animation instance are passed over, and queries on them give a neutral answer.
 */
#include "natives/creature/CreatureScriptNatives.h"

#include "anim/AnimationInst.h"
#include "anim/reel/AnimReel.h"
#include "natives/values/VectorValues.h"
#include "scene/script/AnimationWait.h"
#include "scene/script/TrackCreatureThread.h"
#include "script/ScriptHolders.h"
#include "script/ScriptWaits.h"

namespace qelNatives {
namespace {

// Shared by starting, the duration and the time, so that all three speak of the same layer.
constexpr int kFirstLayer = 0;

// Gives null instead of a task when the creature has no animation instance, so the callers need no
// check of their own.
ScriptTask* WaitForAnimation(Creature& creature, const AnimationRequest& request)
{
    return creature.GetAnimInst() ? new (AllocKind::ScriptInst) AnimationWait(creature, request)
                                  : nullptr;
}

// Takes the result of a lookup as it comes: an empty handle, from a name that was not found,
// starts nothing.
void StartSequence(Creature& creature, const RefPtr<AnimSeqHandle>& sequence)
{
    if (sequence && creature.GetAnimInst()) {
        creature.GetAnimInst()->PlaySeqHandle(*sequence, &creature, kFirstLayer);
    }
}

float Native_getanimationduration(const Creature& creature)
{
    const AnimationInst* animation = creature.GetAnimInst();
    // A creature that cannot animate has a duration of 0 seconds.
    return animation ? animation->GetSequenceLength(kFirstLayer) : 0;
}

void Native_setanimationtime(Creature& creature, float seconds)
{
    if (AnimationInst* animation = creature.GetAnimInst()) {
        animation->SetLayerTime(kFirstLayer, seconds);
        creature.ResetToInitialTransform();
    }
}

ScriptTask* Native_playanimreel(Creature& creature, const RefPtr<AnimReel>& reel, int count)
{
    // A missing reel still costs the script a fixed delay, so a loop that plays it does not spin
    // without waiting. A creature without an animation instance skips this branch and gets null
    // from `WaitForAnimation`, whether there is a reel or not.
    if (!reel && creature.GetAnimInst()) {
        return new (AllocKind::ScriptInst) DelayWait(CreatureScript::kMissingAnimationDelay);
    }
    return WaitForAnimation(creature, {.reel = reel.Get(), .count = count});
}

/// A source that has died since the script took it leaves the named sequence to play; a value
/// that never held a creature plays nothing.
ScriptTask* Native_playexternanimation(Creature& creature, const Symbol& name,
                                       const WeakPtr<Creature>& source, int count)
{
    // Tests the handle and not `Get()`: a dead source still has its handle but gives a null
    // pointer, and that must go on to the request below.
    if (!source.GetHandle()) {
        return nullptr;
    }
    return WaitForAnimation(creature, {.name = name, .count = count, .source = source.Get()});
}

/// A linked creature that has died since the script took it plays the sequence unlinked; a value
/// that never held a creature plays nothing.
ScriptTask* Native_playlinkedanimation(Creature& creature, const Symbol& name, int count,
                                       const WeakPtr<Creature>& linked, int linkedBone, int ownBone)
{
    if (!linked.GetHandle()) {
        return nullptr;
    }
    return WaitForAnimation(creature, {.name = name,
                                       .count = count,
                                       .linked = linked.Get(),
                                       .linkedBone = linkedBone,
                                       .ownBone = ownBone});
}

ScriptTask* Native_trackcreature(Creature& creature, Creature* tracked, const Vec4& offset,
                                 const NTRotation& angles, int bone)
{
    if (!tracked) {
        return nullptr;
    }
    // The local reference keeps the thread alive until the holder has been built around it.
    const RefPtr<Thread> thread = MakeRef<TrackCreatureThread>(AllocKind::QelThread, creature,
                                                               *tracked, offset, angles, bone);
    return new (AllocKind::ScriptInst) ThreadHolder(*thread, true);
}

void Native_startexternanimation(Creature& creature, Creature* source, const Symbol& name)
{
    if (source) {
        // The sequence is looked up on the source but played on this creature, which must have the
        // animation instance; the source needs none here.
        StartSequence(creature, AskForAnimation(*source, name));
    }
}

void Native_startanimreel(Creature& creature, const RefPtr<AnimReel>& reel)
{
    if (reel) {
        StartSequence(creature, AnimSeqHandle::FromReel(*reel));
    }
}

bool Native_hasnamedexternanimation(Creature* source, const Symbol& name)
{
    // The source is tested first because the lookup takes a reference; a null source counts as not
    // having the animation.
    return source && AskForAnimation(*source, name);
}

}  // namespace

// The natives above that return a `ScriptTask` are bound with `Latent`, the others with `Native`.
// A function that changes from one kind to the other must change its binding too.
void BindAnimationNatives(CreatureScriptBinder& bind)
{
    bind.Native<&CreatureScript::IsAnimating>("isanimrunning");
    bind.Native<&Native_getanimationduration>("getanimationduration");
    bind.Native<&Native_setanimationtime>("setanimationtime");
    bind.Latent<&CreatureScript::PlayAnimation>("playanimation");
    bind.Latent<&Native_playanimreel>("playanimreel");
    bind.Latent<&Native_playexternanimation>("playexternanimation");
    bind.Latent<&Native_playlinkedanimation>("playlinkedanimation");
    bind.Latent<&Native_trackcreature>("trackcreature");
    bind.Native<&CreatureScript::StartAnimation>("startanimation");
    bind.Native<&Native_startexternanimation>("startexternanimation");
    bind.Native<&Native_startanimreel>("startanimreel");
    bind.Native<&CreatureScript::HasNamedAnimation>("hasnamedanimation");
    bind.Native<&Native_hasnamedexternanimation>("hasnamedexternanimation");
}

}  // namespace qelNatives
