/*
 * Drives at most one live instance of an effect type through a weak pointer. Spawn makes the
 * instance on demand and gives it the kept placement and attractor; the setters for those update
 * the kept values first and then an instance that exists. The beam target and external model are
 * written straight into the instance, so a later one does not get them.
 */
#include "game/effects/EffectHandle.h"

#include "effects/EffectManager.h"
#include "game/effects/EffectModules.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/GameEffectInst.h"
#include "scene/Creature.h"

namespace game {
namespace {

/// The time of one forced update.
constexpr float kForcedStep = 0.01f;

}  // namespace

EffectHandle::EffectHandle(RefPtr<EffectType> type) : m_type(std::move(type)) {}

EffectHandle::~EffectHandle()
{
    GameEffectInst* const instance = GetInstance();
    if (!instance) {
        return;
    }
    // A running instance ends itself once stopped. One that is not running is released only when
    // nobody holds a reference to it, and only while the manager exists to take the operation.
    if (instance->IsRunning()) {
        instance->Stop();
    } else if (instance->GetRefCount() == 0 && EffectManager::Exists()) {
        // One that never started would otherwise stay until shutdown.
        EffectManager::Get().QueueOp<EffectReleaseOp>(*instance);
    }
}

GameEffectInst* EffectHandle::GetInstance() const
{
    // The cast holds because Spawn, the only writer of m_instance, stores what
    // GameEffectInst::Cast returned.
    return static_cast<GameEffectInst*>(m_instance.Get());
}

bool EffectHandle::HasModule(EffectModuleId id) const
{
    return m_type && m_type->GetEffectLevel().IsEnabled(static_cast<int>(id));
}

GameEffectInst* EffectHandle::Spawn()
{
    if (GameEffectInst* instance = GetInstance()) {
        return instance;
    }
    GameEffectInst* const instance =
        m_type ? GameEffectInst::Cast(m_type->CreateInstance()) : nullptr;
    if (!instance) {
        return nullptr;
    }
    m_instance = instance;
    // With autoDelete the instance ends its own life, which is why the handle keeps only a weak
    // pointer and a later Spawn can make a new one.
    instance->Activate(/*autoDelete=*/true);
    Place(*instance);
    ApplyAttractor(*instance);
    return instance;
}

void EffectHandle::Place(GameEffectInst& instance) const
{
    Mat44 place = EulerToMatrix(m_rotation);
    place.SetTranslation(m_position);
    // A creature that has died reads as none, so the place is then taken as one in the world.
    Creature* const creature = m_creature.Get();
    if (!creature) {
        instance.SetMatrix(place);
    } else if (HasModule(EffectModuleId::TrackCreature)) {
        // The effect follows the creature by itself from here on, so it gets the local matrix and
        // not a world one.
        EffectLevelState& state = instance.GetState();
        state.m_trackCreature = creature;
        state.m_trackLocal = place;
        if (m_trackBone >= 0) {
            state.m_trackBone = m_trackBone;
        }
    } else {
        // Placed once: the local matrix applies first, then the creature's. An offset of (0, 0,
        // 50) on an unrotated, unscaled creature at (100, 0, 0) puts the effect at (100, 0, 50).
        instance.SetMatrix(place * creature->GetWorldMatrix());
    }
}

void EffectHandle::ApplyAttractor(GameEffectInst& instance) const
{
    if (m_attractor) {
        EffectLevelState& state = instance.GetState();
        state.m_attractorPos = m_attractor->position;
        state.m_attractorCreature = m_attractor->creature;
        state.m_attractorBone = m_attractor->bone;
    }
}

void EffectHandle::MoveRelativeToCreature(Creature* creature, const Vec4& position,
                                          const Vec4& rotation)
{
    m_creature = creature;
    m_position = AsPoint(position);
    m_rotation = AsDirection(rotation);
    if (GameEffectInst* instance = GetInstance()) {
        Place(*instance);
    }
}

void EffectHandle::StopTracking()
{
    if (GameEffectInst* instance = GetInstance()) {
        // Cleared in the kept settings too, or the next spawn would bring the attractor's creature
        // back. The creature that the effect itself follows is untouched.
        instance->GetState().m_attractorCreature.Reset();
        if (m_attractor) {
            m_attractor->creature.Reset();
        }
    }
}

void EffectHandle::Trigger()
{
    GameEffectInst* const instance = GetInstance();
    if (instance && HasModule(EffectModuleId::TriggerEvent)) {
        // Not kept in the handle: a trigger before the first spawn is lost.
        instance->GetState().m_triggered = true;
    }
}

void EffectHandle::SetAttractor(Creature* creature, int32_t bone, const Vec4& position)
{
    if (!m_attractor) {
        m_attractor = std::make_unique<Attractor>();
    }
    m_attractor->position = AsPoint(position);
    m_attractor->creature = creature;
    m_attractor->bone = bone;
    if (GameEffectInst* instance = GetInstance()) {
        ApplyAttractor(*instance);
    }
}

void EffectHandle::SetTrackBone(int32_t bone)
{
    m_trackBone = bone;
    GameEffectInst* const instance = GetInstance();
    if (instance && HasModule(EffectModuleId::TrackCreature)) {
        instance->GetState().m_trackBone = bone;
    }
}

void EffectHandle::SetBeamTarget(const Vec4& position)
{
    if (GameEffectInst* instance = Spawn()) {
        instance->GetState().m_beamEnd = AsPoint(position);
    }
}

void EffectHandle::SetExternalModel(Model* model)
{
    if (GameEffectInst* instance = Spawn()) {
        instance->GetState().m_externalModel = model;
    }
}

void EffectHandle::Start(float time)
{
    GameEffectInst* const instance = Spawn();
    if (!instance) {
        return;
    }
    // Done for a running instance too, so that Start after StopEmitting resumes emission without a
    // restart; `time` then has no effect. Start(0.5) on a fresh instance simulates half a second
    // at once.
    instance->SetEmitting(true);
    if (!instance->IsRunning()) {
        instance->Start();
        if (time > 0) {
            instance->Simulate(time);
        }
    }
}

void EffectHandle::StopEmitting()
{
    if (GameEffectInst* instance = GetInstance()) {
        instance->SetEmitting(false);
    }
}

void EffectHandle::Reset()
{
    if (GameEffectInst* instance = GetInstance()) {
        instance->Reset();
    }
}

void EffectHandle::ForceUpdate()
{
    GameEffectInst* const instance = GetInstance();
    if (instance && instance->IsRunning()) {
        instance->Simulate(kForcedStep);
    }
}

void EffectHandle::ResetSpace()
{
    if (GameEffectInst* instance = Spawn()) {
        instance->GetState().m_renderWorld = nullptr;
    }
}

ScriptTask* EffectHandle::Play(float time)
{
    Start(time);
    return GetInstance() ? new (AllocKind::ScriptInst) EffectPlayTask(*this) : nullptr;
}

RefPtr<EffectHandle> EffectHandle::Clone() const
{
    const RefPtr<EffectHandle> copy(new (AllocKind::EffectInst) EffectHandle(m_type));
    copy->m_position = m_position;
    copy->m_rotation = m_rotation;
    copy->m_creature = m_creature;
    copy->m_trackBone = m_trackBone;
    if (m_attractor) {
        // A copy of its own, so changing the attractor of one handle leaves the other's alone.
        copy->m_attractor = std::make_unique<Attractor>(*m_attractor);
    }
    return copy;
}

}  // namespace game
