#pragma once

#include "effects/ParticleEmitter.h"
#include "effects/modules/EffectModuleRegistry.h"
#include "tests/support/core/Support.h"

#include <vector>

// A tiny module library, whose emitters keep a record of what is done to them.

namespace support {

/// "effect.Knobs", always on: an attribute of each type, and no behaviour.
struct KnobsModule final : BasicEffectModule<KnobsModule> {
    static constexpr int kIndex = 0;

    String GetName() const override { return "Knobs"; }
    int32_t GetFlags() const override { return kAlwaysOn; }
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;

    bool flag = false;
    int32_t count = 0;
    float amount = 0;
    String text;
    Float2 range = {};
    Float3 axis = {};
    Float4 colour = {};
};

/// A module with a time, "TTime", that is 1 by default and 0 before it is read.
template <class Module, class ParticleData = void>
struct TimedModule : BasicEffectModule<Module, ParticleData> {
    String GetName() const override { return "Timer"; }
    bool UsesEvent() const override { return true; }
    void ExportAttributes(Array<EffectAttribute>& attributes) const override
    {
        attributes = {{"TTime", "Seconds", 1.0f, time}};
    }
    void ImportAttributes(const Array<EffectAttribute>& attributes) override
    {
        time = attributes[0].Get<float>();
    }

    float time = 0;
};

/// "effect.Timer": the effect stops at that age.
struct StopModule final : TimedModule<StopModule> {
    static constexpr int kIndex = 1;
};

/// "particle.Timer": a particle dies that long after its birth. Its data is its place of birth.
struct LifetimeModule final : TimedModule<LifetimeModule, Vec4> {
    static constexpr int kIndex = 0;
};

/// "particle.Heir": a dying particle leaves one of the effect "TEffect".
struct HeirModule final : BasicEffectModule<HeirModule> {
    static constexpr int kIndex = 1;

    String GetName() const override { return "Heir"; }
    void ExportAttributes(Array<EffectAttribute>& attributes) const override;
    void ImportAttributes(const Array<EffectAttribute>& attributes) override;
    void ResolveResources() override;
    void CollectChildEffects(Array<EffectType*>& types) const override;

    String effectName;
    RefPtr<EffectType> effect;
};

/// "effect.Orphan": no factory matches an effect that has it.
struct OrphanModule final : BasicEffectModule<OrphanModule> {
    String GetName() const override { return "Orphan"; }
};

/// Emits only when told to. Its particles fly straight.
class ProbeEmitter final : public ParticleEmitter {
public:
    using ParticleEmitter::ParticleEmitter;

    static ProbeEmitter& Of(const EffectInst& instance)
    {
        return static_cast<ProbeEmitter&>(instance.GetEmitter());
    }

    void Emit(const Vec4& position = kOrigin, const Vec4& velocity = {}, float step = 0);
    void Reset() override { ++resetCount; }

    int resetCount = 0;
    std::vector<float> steps;
    /// Where particles were drawn.
    std::vector<Vec4> drawn;

private:
    void UpdateEffect(float, float step) override { steps.push_back(step); }
    void PostUpdate(float age, float step) override;
};

class ProbeRegistry final : public EffectModuleRegistry {
public:
    ProbeRegistry();

    ModuleList GetParticleModules() const override { return m_particleModules; }
    ModuleList GetEffectModules() const override { return m_effectModules; }

private:
    KnobsModule m_knobs;
    StopModule m_stop;
    OrphanModule m_orphan;
    LifetimeModule m_lifetime;
    HeirModule m_heir;
    EffectModule* m_effectModules[3] = {&m_knobs, &m_stop, &m_orphan};
    EffectModule* m_particleModules[2] = {&m_lifetime, &m_heir};
};

}  // namespace support
