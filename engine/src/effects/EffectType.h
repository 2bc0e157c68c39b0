#pragma once

#include "effects/EffectInst.h"
#include "effects/EffectKind.h"
#include "effects/modules/EffectFactory.h"
#include "effects/modules/ModuleBlock.h"

namespace qelRender {

class EffectModuleRegistry;

/// A loaded particle effect: its settings, its own configured copy of every module, and the layout
/// of its particles. All of it lies in one allocation.
class EffectType final : public EffectTypeBase {
public:
    /// The modules that act once per instance, or those that act on every particle.
    struct Level {
        /// `index` is the module's place in the registry.
        bool IsEnabled(int index) const { return (mask >> index) & 1; }

        ModuleBlock modules;
        uint64_t mask = 0;       ///< A bit for each enabled module.
        int32_t eventCount = 0;  ///< The enabled modules that need an event node.
    };

    /// With default settings; null when memory is short.
    static RefPtr<EffectType> Create(const EffectModuleRegistry& registry);
    /// Null for null, and for a type of another kind.
    static EffectType* Cast(EffectTypeBase* type);

    EffectType(const EffectType&) = delete;
    EffectType& operator=(const EffectType&) = delete;
    ~EffectType() override;
    static void operator delete(void* block) { GetDefaultAllocator().Free(block); }

    /// False when a setting is beyond all reason.
    bool ReadAttributes(const KeywordTable& table);
    /// Resolves the modules' resources and lays the particles out. False when a level has no
    /// factory.
    bool BuildModules(const EffectModuleRegistry& registry);

    Symbol GetKindName() const override;
    EffectInst* CreateInstance() override;

    /// Between a start and the next stop; 0 is no limit.
    int32_t GetMaxEmissions() const { return m_maxEmissions; }
    int32_t GetMaxParticles() const { return m_maxParticles; }
    float GetSpeed() const { return m_speed; }
    bool IsSimOnDraw() const { return m_simOnDraw; }
    bool IsSimParticleOnDraw() const { return m_simParticleOnDraw; }
    bool IsEffectRelative() const { return m_effectRelative; }
    bool IsEffectRotRelative() const { return m_effectRotRelative; }

    /// With shared slots, only the master of each slot simulates; the other instances show its
    /// particles. 0 when every instance simulates itself.
    uint32_t GetSharedSlotCount() const { return m_sharedInstances.GetCount(); }
    EffectInst* GetSharedInstance(uint32_t slot) const { return m_sharedInstances[slot]; }
    void SetSharedInstance(uint32_t slot, EffectInst* master) { m_sharedInstances[slot] = master; }

    const Level& GetEffectLevel() const { return m_effectLevel; }
    const Level& GetParticleLevel() const { return m_particleLevel; }
    const EffectLevelFactory& GetEffectFactory() const { return *m_effectFactory; }

    /// Enough for a particle of this type, or of any type that it spawns.
    int32_t GetParticleSize() const { return m_particleSize; }
    /// Where a particle's event nodes start.
    int32_t GetEventOffset() const { return m_eventOffset; }
    /// Where a particle-level module's data starts in a particle; 0 for a disabled module.
    int32_t GetDataOffset(int index) const { return m_dataOffsets[index]; }
    ParticleConstructor GetParticleConstructor() const { return m_particleConstructor; }

private:
    static constexpr int32_t kDefaultMaxParticles = 100;

    EffectType(ModuleBlock particleModules, ModuleBlock effectModules,
               std::span<int32_t> dataOffsets);

    void ComputeParticleLayout();

    const ParticleLevelFactory* m_particleFactory = nullptr;
    const EffectLevelFactory* m_effectFactory = nullptr;
    Level m_particleLevel;
    Level m_effectLevel;

    int32_t m_maxEmissions = 0;
    int32_t m_maxParticles = kDefaultMaxParticles;
    float m_speed = 1.0f;
    bool m_simOnDraw = true;
    bool m_simParticleOnDraw = false;
    bool m_effectRelative = false;
    bool m_effectRotRelative = false;
    Array<EffectInst*> m_sharedInstances{AllocKind::EffectType};

    int32_t m_particleSize = 0;
    int32_t m_eventOffset = 0;
    ParticleConstructor m_particleConstructor = nullptr;
    std::span<int32_t> m_dataOffsets;
};

}  // namespace qelRender
