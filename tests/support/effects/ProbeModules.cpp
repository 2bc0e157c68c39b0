/*
 * Implements a small particle library whose behaviour tests can predict and whose emitter records
 * what happens. `ProbeRegistry` registers the factories that make the emitters and particles. A
 * test calls `Emit`; the particle schedules its own death in `Init`, moves and perhaps dies in
 * `Update`, and reports its place to the emitter in `Draw`. The modules hold only settings, which
 * pass through their attribute lists.
 */
#include "tests/support/effects/ProbeModules.h"

#include "effects/ParticleManager.h"

namespace support {
namespace {

class ProbeParticle final : public Particle {
public:
    ProbeParticle(const EffectType& type, const Vec4& position, const Vec4& velocity)
        : Particle(type, position, velocity)
    {
    }

    void Bind(ParticleEmitter& emitter) override
    {
        // The emitter is static and so shared by all particles: the right one must be bound before
        // its particles are drawn or updated, as an heir is spawned through it too.
        s_emitter = static_cast<ProbeEmitter*>(&emitter);
    }
    void Draw(const Vec4& offset) override
    {
        s_emitter->drawn.push_back(AsPoint(GetPosition() + offset));
    }

    void Init(float birthTime) override
    {
        if (const auto* lifetime = FindModule<LifetimeModule>()) {
            const int32_t offset = GetType().GetDataOffset(LifetimeModule::kIndex);
            // The place of birth is built in the particle's own memory, at the offset that its
            // type sets aside for this module.
            new (reinterpret_cast<std::byte*>(this) + offset) Vec4(GetPosition());
            GetEvents().Schedule(LifetimeModule::kIndex, birthTime + lifetime->time);
        }
    }

    void Update(float time, float step) override
    {
        SetPosition(GetPosition() + GetVelocity() * step);
        const EventQueue::Node* death = GetEvents().GetFront();
        // The step excludes its end. With a death due at 1 and steps of 0.5, the update from 0.5
        // leaves the particle alive and the one from 1 kills it.
        if (!death || death->time >= time + step) {
            return;
        }
        MarkDead();
        if (const auto* heir = FindModule<HeirModule>(); heir && heir->effect) {
            // The heir starts at rest where the full step took its parent, but its time is that of
            // the death and not the end of the step.
            s_emitter->SpawnParticle(*heir->effect, GetPosition(), {}, death->time, 0);
        }
    }

private:
    template <class Module>
    const Module* FindModule() const
    {
        // `kIndex` is also the module's place in the registry's array of particle modules, so the
        // two must change together.
        const EffectType::Level& level = GetType().GetParticleLevel();
        return level.IsEnabled(Module::kIndex) ? &level.modules.Get<Module>(Module::kIndex)
                                               : nullptr;
    }

    static inline ProbeEmitter* s_emitter = nullptr;
};

class ProbeFactory final : public EffectLevelFactory {
public:
    ProbeFactory() : EffectLevelFactory("1x0", sizeof(ProbeEmitter)) {}

    EffectInst* CreateInstance(EffectType& type) const override
    {
        return new (AllocKind::EffectInst) EffectInst(type);
    }
    ParticleEmitter* CreateEmitter(EffectInst& instance, EffectType& type) const override
    {
        return new (AllocKind::EffectInst) ProbeEmitter(instance, type);
    }
};

}  // namespace

void KnobsModule::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    // `ImportAttributes` reads these by position, so a new or moved row needs the same change
    // there.
    attributes = {
        {"TFlag", "A switch", true, flag},          {"TCount", "A number", 7, count},
        {"TAmount", "A measure", 0.5f, amount},     {"TText", "A name", "plain", text},
        {"TRange", "From and to", {1, 2}, range},   {"TAxis", "A direction", {0, 0, 1}, axis},
        {"TColour", "A tint", {1, 1, 1, 1}, colour}};
}

void KnobsModule::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    flag = attributes[0].Get<bool>();
    count = attributes[1].Get<int32_t>();
    amount = attributes[2].Get<float>();
    text = attributes[3].Get<String>();
    range = attributes[4].Get<Float2>();
    axis = attributes[5].Get<Float3>();
    colour = attributes[6].Get<Float4>();
}

void HeirModule::ExportAttributes(Array<EffectAttribute>& attributes) const
{
    attributes = {{"TEffect", "The effect of the heir", "", effectName}};
}

void HeirModule::ImportAttributes(const Array<EffectAttribute>& attributes)
{
    effectName = attributes[0].Get<String>();
}

void HeirModule::ResolveResources()
{
    // Import keeps just the name; the effect is looked up here. Those who use the pointer test it
    // for null.
    effect = ParticleManager::Get().FindParticleEffect(Symbol(effectName));
}

void HeirModule::CollectChildEffects(Array<EffectType*>& types) const
{
    if (effect) {
        types.PushBack(effect);
    }
}

void ProbeEmitter::Emit(const Vec4& position, const Vec4& velocity, float step)
{
    SpawnParticle(GetType(), position, velocity, GetParticleClock(), step);
}

void ProbeEmitter::PostUpdate(float age, float)
{
    const EffectType::Level& level = GetType().GetEffectLevel();
    if (level.IsEnabled(StopModule::kIndex) &&
        age >= level.modules.Get<StopModule>(StopModule::kIndex).time) {
        GetOwner().Stop();
    }
}

ProbeRegistry::ProbeRegistry()
{
    AddEffectFactory(new ProbeFactory);
    AddParticleFactory(new ParticleLevelFactory(
        "xx", sizeof(ProbeParticle), ParticleLevelFactory::CreateParticle<ProbeParticle>));
}

}  // namespace support
