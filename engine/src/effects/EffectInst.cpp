/*
 * Runs one instance of a particle effect through its emitter. BuildEmitter has to succeed before
 * the effect is started, stopped, moved or drawn, as all of that works through the emitter.
 * Instances of a type with shared slots each join one at random, and the one that finds its slot
 * vacant becomes the master. Simulate steps the emitter, defers the time, or passes it to the
 * master; Draw may call it too.
 */
#include "effects/EffectInst.h"

#include "core/math/Random.h"
#include "effects/EffectManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

#include <algorithm>

namespace qelRender {

EffectInst::EffectInst(EffectType& type) : m_type(&type)
{
    ParticleManager::Get().AddInstance(*this);
    if (type.GetSharedSlotCount() > 0) {
        JoinSharedSlot();
    }
}

EffectInst::~EffectInst()
{
    // Only the slot's master clears it; a later instance can then take its place.
    if (m_type->GetSharedSlotCount() > 0 && m_type->GetSharedInstance(m_sharedSlot) == this) {
        m_type->SetSharedInstance(m_sharedSlot, nullptr);
    }
    if (m_emitter) {
        // Particles are bound to their emitter as they go, so it must still be whole.
        m_emitter->KillAllParticles();
        m_emitter.reset();
    }
    ParticleManager::Get().RemoveInstance(*this);
}

void EffectInst::JoinSharedSlot()
{
    const uint32_t count = m_type->GetSharedSlotCount();
    // With 4 slots, 0.6 gives slot 2; a product that reaches 4 is held to 3.
    m_sharedSlot = std::min(static_cast<uint32_t>(g_random.NextUnit() * count), count - 1);
    if (!m_type->GetSharedInstance(m_sharedSlot)) {
        m_type->SetSharedInstance(m_sharedSlot, this);
    }
}

bool EffectInst::BuildEmitter()
{
    m_emitter.reset(m_type->GetEffectFactory().CreateEmitter(*this, *m_type));
    if (!m_emitter) {
        return false;
    }
    m_emitter->Reset();
    SetSimOnDraw(m_type->IsSimOnDraw());
    return true;
}

void EffectInst::Activate(bool autoDelete)
{
    // Overrides the setting that BuildEmitter took from the type.
    SetSimOnDraw(false);
    m_autoDelete = autoDelete;
}

void EffectInst::SetEmitting(bool on)
{
    m_emitter->SetEmitting(on);
}

void EffectInst::SetMatrix(const Mat44& matrix)
{
    m_emitter->SetTransform(matrix);
}

EffectTypeBase* EffectInst::GetType() const
{
    return m_type;
}

EffectType& EffectInst::GetParticleType() const
{
    return *m_type;
}

bool EffectInst::IsRunning() const
{
    return m_emitter->IsRunning();
}

const Mat44& EffectInst::GetTransform() const
{
    return m_emitter->GetTransform();
}

int32_t EffectInst::GetParticleCount() const
{
    return m_emitter->GetParticleCount();
}

Particle* EffectInst::GetSharedParticles() const
{
    return m_emitter->GetFirstParticle();
}

EffectInst* EffectInst::FindMaster() const
{
    EffectInst* const master =
        m_type->GetSharedSlotCount() > 0 ? m_type->GetSharedInstance(m_sharedSlot) : nullptr;
    return master == this ? nullptr : master;
}

void EffectInst::Start()
{
    if (IsRunning()) {
        return;
    }
    if (m_autoDelete) {
        // Stays set until Stop, which queues the release by it even if Activate has since turned
        // auto-delete off.
        m_self = this;
    }
    m_emitter->Start();
    RefreshUpdateListing();
}

bool EffectInst::Stop()
{
    if (!IsRunning()) {
        return false;
    }
    // Queued first: the emitter may let go of references to this instance as it stops.
    if (m_autoDelete || m_self) {
        QueueRelease();
    }
    m_emitter->Stop();
    RefreshUpdateListing();
    m_self.Reset();
    return true;
}

void EffectInst::Reset()
{
    Stop();
    m_emitter->Rewind();
}

void EffectInst::Simulate(float dt)
{
    // A master can be reached from its own Draw and from its followers' updates, so the turn is
    // checked before any time is spent.
    if (!TakeSimulationTurn()) {
        return;
    }
    if (IsRunning()) {
        Advance(dt);
    }
    // Asked again, since the step may have ended the effect.
    if (!IsRunning() && m_autoDelete) {
        QueueRelease();
    }
}

void EffectInst::Advance(float dt)
{
    if (EffectInst* master = m_emitter->GetMaster()) {
        // The master makes its own turn and budget checks, so the budget is not tested for a
        // follower.
        master->Simulate(dt);
    } else if (EffectManager::Get().IsOverBudget()) {
        Defer(dt);
    } else if (dt > 0) {
        m_emitter->Simulate(dt);
    }
}

void EffectInst::QueueRelease()
{
    EffectManager::Get().QueueOp<EffectReleaseOp>(*this);
}

bool EffectInst::Draw()
{
    if (!m_emitter->PrepareDraw()) {
        return false;
    }
    if (IsSimOnDraw()) {
        Simulate(EffectManager::Get().GetLastFrameTime());
    }
    m_emitter->Draw();
    return true;
}

}  // namespace qelRender
