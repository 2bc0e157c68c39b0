/*
 * Decides when a creature runs, what it does in a tick, and how it sleeps and wakes. A tick goes
 * from whatever steers the creature to its components, behavior and script, and then to its matrix
 * and shadow. Work that has to wait, such as a change of cells, is marked with flags and done in
 * PostUpdate. A creature with nothing to do stops its thread, so whoever gives it work must start
 * the thread again. Hibernation records the position, hides the creature far away and suspends its
 * bodies; waking undoes this.
 */
#include "collision/CollisionSystem.h"
#include "core/time/FrameNumber.h"
#include "render/view/UpdateInterval.h"
#include "render/view/View.h"
#include "scene/AttrDrawable.h"
#include "scene/Creature.h"
#include "scene/CreatureMessage.h"
#include "scene/components/BoneRibbon.h"
#include "scene/components/FadeComponent.h"
#include "scene/components/Holders.h"
#include "scene/components/Records.h"
#include "scene/components/ShadowComponents.h"
#include "scene/components/TextureBlendComponent.h"
#include "scene/creature/CreatureThread.h"
#include "scene/script/BaseCreatureScript.h"

// When a creature runs, what it does then, and how it is put to sleep.

namespace qelScene {
namespace {

/// Beyond this distance from the camera, a creature that is out of sight stands still.
constexpr float kSkipDistance = 1200;

constexpr float kShortestInterval = 0.001f;
constexpr float kFirstInterval = 0.01f;

constexpr Vec4 kOutOfTheWay{0, 0, 1'000'000, 1};
/// Enough for the attached effects to catch up with a creature that has come back.
constexpr float kEmitterCatchUpTime = 0.01f;

/// Returns whether it was active. It may be gone afterwards.
template <class Sequence>
bool UpdateIfActive(Creature& creature, float dt)
{
    Sequence* sequence = creature.GetComponent<Sequence>();
    if (!sequence || !sequence->IsActive()) {
        return false;
    }
    sequence->Update(creature, dt);
    return true;
}

}  // namespace

Thread& Creature::GetThread() const
{
    return *m_thread;
}

TimeGroup& Creature::GetTimeGroup() const
{
    return *m_timeGroup;
}

void Creature::SetTimeGroup(TimeGroup& group)
{
    m_timeGroup = &group;
}

void Creature::SetUpdateInterval(float seconds)
{
    SetIntervalProvider(seconds, nullptr);
}

void Creature::SetViewUpdateInterval(float minimum, float factor)
{
    SetIntervalProvider(minimum, MakeRef<DistanceIntervalProvider>(AllocKind::RefCountObj, minimum,
                                                                   factor, GetWorldMatrix()));
}

void Creature::SetViewUpdateIntervalBySize(float minimum, float factor)
{
    SetIntervalProvider(minimum,
                        MakeRef<SizeIntervalProvider>(AllocKind::RefCountObj, minimum, factor,
                                                      GetWorldMatrix(), GetModelInst().GetPart(0)));
}

void Creature::SetViewUpdateIntervalByMotion(float minimum, float factor)
{
    SetIntervalProvider(minimum, MakeRef<MotionIntervalProvider>(AllocKind::RefCountObj, minimum,
                                                                 factor, GetWorldMatrix(),
                                                                 GetModelInst().GetPart(0)));
}

void Creature::SetIntervalProvider(float minimum, RefPtr<UpdateIntervalProvider> provider)
{
    // The minimum serves as the interval until Update first asks the provider; without a provider
    // it stays in force.
    m_updateInterval = minimum;
    m_intervalProvider = std::move(provider);
}

void Creature::ChooseUpdateInterval()
{
    Vec4 centre;
    float radius;
    // Only the result matters: without bounds, the providers that work from the model's size
    // cannot be used, and distance alone decides.
    if (!GetModelBounds(centre, radius)) {
        SetViewUpdateInterval(kShortestInterval, 1);
    } else if (HasFlag(CreatureFlag::kStatic)) {
        SetViewUpdateIntervalBySize(kShortestInterval, 1);
    } else {
        SetViewUpdateIntervalByMotion(kShortestInterval, 1);
    }
    // Must follow the calls above, which have just set the interval to the shortest one.
    m_updateInterval = kFirstInterval;
}

bool Creature::Update(float dt)
{
    if (!HasFlag(CreatureFlag::kRunning)) {
        return false;
    }
    UpdateLocomotion(dt);
    // Checked after the locomotion, because steering the creature may have put it to sleep or set
    // it dying.
    if (HasFlag(CreatureFlag::kHibernated | CreatureFlag::kDying)) {
        return false;
    }
    if (HasFlag(CreatureFlag::kHasProximity)) {
        // No null check is needed while the flag holds: the component table sets and clears it
        // along with the component.
        GetComponent<ProximityHolder>()->SetTimeStep(dt);
    }

    // A last frame of 0 means that the creature has never run. The first update is never skipped
    // for distance, so each creature gets set up once.
    const bool isFirst = std::exchange(m_lastUpdateFrame, g_frameNumber) == 0;
    if (m_intervalProvider && GetMainView()) {
        m_updateInterval = m_intervalProvider->Compute(dt);
    }
    // Comes after the interval is computed, since the test reads it. The thread goes on, so the
    // distance is tested again at the next tick.
    if (!isFirst && IsFarAndUndrawn()) {
        return false;
    }

    // Separate statements, so that each of the three runs; joined with || the first busy one would
    // keep the others from their turn.
    bool busy = UpdateComponents(dt);
    busy |= UpdateBehavior(dt);
    busy |= UpdateScript(dt);
    // Follows the behavior and the script, which may have moved the creature, and precedes the
    // shadow, which needs the new matrix.
    TrackMovement();
    if (HasFlag(CreatureFlag::kHasShadow)) {
        GetComponent<ShadowComponent>()->Update(*this, dt);
    }

    // Asks for PostUpdate. The thread is not stopped in such a tick even if nothing was busy, so
    // the pending work is still done.
    if (HasFlag(CreatureFlag::kBehaviorPostUpdate | CreatureFlag::kScriptPostTick |
                CreatureFlag::kMovedFar)) {
        return true;
    }
    if (!busy) {
        m_thread->Stop();
    }
    return false;
}

/// Whatever steers the creature has its turn first.
void Creature::UpdateLocomotion(float dt)
{
    if (HasFlag(CreatureFlag::kHasSurround)) {
        GetComponent<SurroundHolder>()->Update(dt);
    }
    if (HasFlag(CreatureFlag::kHasMover)) {
        // Syncs with the walker's thread before the rest of the tick relies on the position.
        if (Thread* walker = GetComponent<MoverHolder>()->GetWalkerThread()) {
            walker->Sync();
        }
    }
}

bool Creature::IsFarAndUndrawn() const
{
    const View* view = GetMainView();
    return view && m_updateInterval > 0 && !HasFlag(CreatureFlag::kNeverSkipped) &&
           m_lastDrawnFrame < g_frameNumber - 1 &&
           DistanceSquared(view->GetCamera()->GetPosition(), m_position) > Square(kSkipDistance);
}

// These three return whether there was anything to do.

bool Creature::UpdateComponents(float dt)
{
    bool busy = UpdateIfActive<FadeComponent>(*this, dt);
    busy |= UpdateIfActive<HighlightComponent>(*this, dt);
    if (auto* blend = GetComponent<TextureBlendComponent>()) {
        blend->Update(*this, dt);
        // Busy even for a blend without a duration, so the thread runs for as long as there is
        // one. Ribbons do not count as work.
        busy = true;
    }
    if (auto* ribbons = GetComponent<BoneRibbon>()) {
        ribbons->UpdateAll(*this, dt);
    }
    return busy;
}

bool Creature::UpdateBehavior(float dt)
{
    if (!m_behavior || !m_behavior->IsActive()) {
        return false;
    }
    m_behavior->Update(dt);
    return true;
}

bool Creature::UpdateScript(float dt)
{
    if (!m_script || !m_script->NeedsTick()) {
        return false;
    }
    if (m_script->Tick(dt)) {
        // PostUpdate clears this again, so the script has to ask for it in each tick.
        SetFlag(CreatureFlag::kScriptPostTick, true);
    }
    return true;
}

void Creature::TrackMovement()
{
    if (HasFlag(CreatureFlag::kStatic)) {
        return;
    }
    // A suppressed drawable is not placed in new cells, but its matrix is still kept up to date.
    const bool suppressed = GetDrawable().GetFlags() & Drawable::kSuppressed;
    if (!suppressed && HasLeftItsCells(m_previousPosition, m_position)) {
        SetFlag(CreatureFlag::kMovedFar, true);
    }
    UpdateWorldMatrix();
}

void Creature::PostUpdate(float dt)
{
    // The pointers are tested as well as the flags, since the behavior or script may have gone
    // since Update.
    if (HasFlag(CreatureFlag::kBehaviorPostUpdate) && m_behavior) {
        m_behavior->PostUpdate(dt);
    }
    if (HasFlag(CreatureFlag::kScriptPostTick) && m_script) {
        m_script->PostTick();
    }
    if (HasFlag(CreatureFlag::kMovedFar)) {
        StorePreviousPosition();
    }
    // The behavior's flag is left alone and goes on asking for a PostUpdate in each tick.
    SetFlag(CreatureFlag::kScriptPostTick | CreatureFlag::kMovedFar, false);
}

void Creature::Hibernate()
{
    // A second call would record the far-away position and lose the real one.
    if (HasFlag(CreatureFlag::kHibernated)) {
        return;
    }
    const RefPtr hold = this;
    // Sent while the creature still stands in its place, before the flag makes Update turn it
    // away.
    SendMessage(CreatureMessage(MessageId::Hibernate));
    SetFlag(CreatureFlag::kHibernated, true);
    // Must come before MoveOutOfTheWay, which overwrites the position.
    SetComponent(MakeComponent<HibernationComponent>(m_position));
    SetHidden(true);
    MoveOutOfTheWay();
    RemoveFromCells();
    SuspendCollision(m_collisionOwner.get());
    m_thread->Stop();
    // Or its shadow would stay where it last stood.
    if (auto* shadow = GetComponent<ShadowComponent>()) {
        shadow->Update(*this, 0);
    }
}

void Creature::Unhibernate()
{
    if (!HasFlag(CreatureFlag::kHibernated)) {
        return;
    }
    const RefPtr hold = this;
    SetFlag(CreatureFlag::kHibernated, false);
    if (const auto* record = GetComponent<HibernationComponent>()) {
        // Read before the record is removed, as the pointer is no good after that.
        m_position = record->position;
        RemoveComponent(ComponentKind::Hibernation);
    }
    // The matrix has to be right before the creature enters its cells and its bodies resume, or
    // they would do so at the far-away place.
    UpdateWorldMatrix();
    SetHidden(false);
    StorePreviousPosition();
    ResumeCollision(m_collisionOwner.get());
    UpdateEmitters(kEmitterCatchUpTime);
    // Sent last but for the thread, so handlers find the creature visible, in its place and with
    // its bodies resumed.
    SendMessage(CreatureMessage(MessageId::Unhibernate));
    m_thread->Start();
}

void Creature::MoveOutOfTheWay()
{
    m_position = kOutOfTheWay;
    UpdateWorldMatrix();
}

}  // namespace qelScene
