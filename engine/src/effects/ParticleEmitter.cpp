/*
 * Advances an emitter in short steps and looks after its particles from pool storage to
 * destruction. A step runs the effect's update, then the particles', then the closing hook. New
 * particles join the head of the list, so it runs from youngest to oldest. An emitter with a
 * master spawns nothing and draws the master's particles at its own place.
 */
#include "effects/ParticleEmitter.h"

#include "effects/EffectManager.h"

#include <algorithm>

namespace qelRender {
namespace {

constexpr int32_t kMaxPoolGrowth = 50;
constexpr float kMaxStep = 0.2f;
/// For one call. Far beyond this, a step would vanish in the sum and the loop never end.
constexpr float kMaxSimulatedTime = 3600.0f;

}  // namespace

// Shared slots force relative positions, because each follower draws the same particles under its
// own transform.
ParticleEmitter::ParticleEmitter(EffectInst& owner, EffectType& type)
    : m_owner(owner),
      m_type(&type),
      m_master(owner.FindMaster()),
      m_rotRelative(type.IsEffectRotRelative()),
      m_relative(type.IsEffectRelative() || m_rotRelative || type.GetSharedSlotCount() > 0),
      m_poolName(type.GetName()),
      m_pool(type.GetParticleSize(), 0, std::clamp(type.GetMaxParticles(), 0, kMaxPoolGrowth))
{
    m_pool.SetName(m_poolName.CStr());
}

ParticleEmitter::~ParticleEmitter()
{
    if (m_running) {
        ParticleEmitter::Stop();
    }
    KillAllParticles();
}

bool ParticleEmitter::Start()
{
    m_events.Clear();
    m_running = true;
    return true;
}

void ParticleEmitter::Stop()
{
    m_running = false;
    // The emission limit runs from a start to the next stop, so the count begins anew.
    m_emissionCount = 0;
}

void ParticleEmitter::Rewind()
{
    m_age = 0;
    m_particleClock = 0;
    KillAllParticles();
    Reset();
}

void ParticleEmitter::Simulate(float dt)
{
    const float time = std::min(dt * m_type->GetSpeed(), kMaxSimulatedTime);
    float done = 0;
    // A time of 0.5 takes steps of 0.2, 0.2 and about 0.1. A time of zero still gets one empty
    // step.
    do {
        const float step = std::min(time - done, kMaxStep);
        RunStep(step);
        done += step;
    } while (done < time);

    // The particles now stand still until PrepareDraw wakes them, while the effect itself goes on.
    if (m_type->IsSimParticleOnDraw()) {
        m_particlesActive = false;
    }
}

void ParticleEmitter::RunStep(float step)
{
    // Charges the particles alive at the start of the step; SpawnParticle charges each newcomer
    // itself.
    EffectManager::Get().AddParticleWork(m_particleCount);
    UpdateEffect(m_age, step);
    if (m_particlesActive) {
        UpdateParticles(step);
        // The clock stops along with the particles, so they do not age while they stand still.
        m_particleClock += step;
    }
    m_age += step;
    PostUpdate(m_age, step);
}

void ParticleEmitter::UpdateParticles(float step)
{
    Ptr32<Particle>* link = &m_firstParticle;
    for (Particle* particle = m_firstParticle; particle;) {
        particle->Bind(*this);
        particle->Update(m_particleClock, step);

        Particle* const next = particle->m_next;
        if (particle->IsDead()) {
            // What it has spawned may have come between the head of the list and itself.
            while (*link != particle) {
                // If A heads the list and dies after spawning B and then C, the list reads C, B,
                // A, and the link to change is B's.
                link = &(*link)->m_next;
            }
            *link = next;
            DestroyParticle(*particle);
        } else {
            link = &particle->m_next;
        }
        particle = next;
    }
}

void ParticleEmitter::SpawnParticle(const EffectType& type, const Vec4& position,
                                    const Vec4& velocity, float birthTime, float step)
{
    // The limit is that of the emitter's own type, even when the new particle is of another.
    if (m_master || m_particleCount >= m_type->GetMaxParticles() || !m_particlesActive) {
        return;
    }
    void* const storage = m_pool.Alloc(type.GetParticleSize(), AllocKind::EffectInst);
    if (!storage) {
        return;
    }
    Particle& particle = *type.GetParticleConstructor()(storage, type, position, velocity);
    EffectManager::Get().AddParticleWork(1);

    particle.Bind(*this);
    particle.Init(birthTime);
    // Counted before its first update, so that what it spawns there meets the right total and
    // DestroyParticle can take it off again.
    ++m_particleCount;
    particle.Update(m_particleClock, step);
    if (particle.IsDead()) {
        DestroyParticle(particle);
    } else {
        // During UpdateParticles, the head lies behind the walk, so a particle spawned there is
        // not updated twice in that pass.
        particle.m_next = std::exchange(m_firstParticle, &particle);
    }
}

void ParticleEmitter::KillAllParticles()
{
    while (Particle* particle = m_firstParticle) {
        m_firstParticle = particle->m_next;
        DestroyParticle(*particle);
    }
}

void ParticleEmitter::DestroyParticle(Particle& particle)
{
    // Its destructor reaches its modules' data, and its last act may have bound a child.
    particle.Bind(*this);
    std::destroy_at(&particle);
    m_pool.Free(&particle);
    --m_particleCount;
}

bool ParticleEmitter::PrepareDraw()
{
    m_particlesActive = true;
    return true;
}

void ParticleEmitter::Draw()
{
    Particle* particle = m_master ? m_master->GetSharedParticles() : GetFirstParticle();
    for (; particle; particle = particle->GetNext()) {
        // A follower binds the master's particles to itself, so the next user must bind them
        // again.
        particle->Bind(*this);
        particle->Draw(GetDrawOffset(*particle));
    }
}

Vec4 ParticleEmitter::GetDrawOffset(const Particle& particle) const
{
    if (m_rotRelative) {
        const Vec4& position = particle.GetPosition();
        // Draw adds the offset to the position, so only the difference is returned: (1, 0, 0)
        // turned to (0, 1, 0) gives (-1, 1, 0).
        return AsPoint(MatrixTransformPoint(m_transform, position) - position);
    }
    return m_relative ? m_transform.GetTranslation() : kOrigin;
}

}  // namespace qelRender
