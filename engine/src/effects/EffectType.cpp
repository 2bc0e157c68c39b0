/*
 * Builds a particle effect type inside one heap block, takes in its settings and works out how its
 * particles lie in memory. Create comes first, then ReadAttributes, then BuildModules, which draws
 * the masks and the layout from the modules as they then stand. CreateInstance needs the factory
 * that BuildModules finds.
 */
#include "effects/EffectType.h"

#include "core/config/KeywordTable.h"
#include "effects/EventQueue.h"
#include "effects/ParticleManager.h"
#include "effects/modules/EffectModuleRegistry.h"

#include <algorithm>

namespace qelRender {
namespace {

// Only a damaged resource goes beyond these, and it would eat the heap or the frame.
constexpr int32_t kMaxSharedSlots = 4096;
constexpr float kMaxSpeed = 1000.0f;

// Reserving no bytes leaves just the alignment: at 16, a size of 100 becomes 112.
int32_t RoundUpToHeapAlignment(int32_t size)
{
    return EffectModule::Reserve(size, 0, GetDefaultAllocator().GetAlignment());
}

void Summarise(EffectType::Level& level)
{
    level.mask = level.modules.FillMask();
    level.eventCount = level.modules.CountEventUsers();
}

}  // namespace

RefPtr<EffectType> EffectType::Create(const EffectModuleRegistry& registry)
{
    const ModuleList particleModules = registry.GetParticleModules();
    const ModuleList effectModules = registry.GetEffectModules();
    // The block holds the type, one offset for each particle module, the particle modules and the
    // effect modules, in that order. With a type of 200 bytes, 12 modules and an alignment of 16,
    // the offsets end at 248 and the particle modules start at 256.
    const int32_t particleBlock =
        RoundUpToHeapAlignment(sizeof(EffectType) + particleModules.size() * sizeof(int32_t));
    const int32_t effectBlock =
        RoundUpToHeapAlignment(particleBlock + ModuleBlock::ComputeSize(particleModules));
    const int32_t size = effectBlock + ModuleBlock::ComputeSize(effectModules);

    auto* memory =
        static_cast<std::byte*>(GetDefaultAllocator().Alloc(size, AllocKind::EffectType));
    if (!memory) {
        return nullptr;
    }
    auto* const dataOffsets = reinterpret_cast<int32_t*>(memory + sizeof(EffectType));
    // The type lies at the start of the block, so its operator delete gives back the whole of it.
    return new (memory) EffectType(ModuleBlock::Build(memory + particleBlock, particleModules),
                                   ModuleBlock::Build(memory + effectBlock, effectModules),
                                   {dataOffsets, particleModules.size()});
}

EffectType* EffectType::Cast(EffectTypeBase* type)
{
    // The kind name decides, so the cast holds only while no other class answers with the particle
    // manager's name.
    const bool isParticle = type && type->GetKindName() == ParticleManager::GetKindName();
    return isParticle ? static_cast<EffectType*>(type) : nullptr;
}

EffectType::EffectType(ModuleBlock particleModules, ModuleBlock effectModules,
                       std::span<int32_t> dataOffsets)
    : m_particleLevel{particleModules}, m_effectLevel{effectModules}, m_dataOffsets(dataOffsets)
{
    // The span covers raw memory behind the type. A disabled module's offset keeps this zero.
    std::ranges::fill(m_dataOffsets, 0);
}

EffectType::~EffectType()
{
    // Ends the modules in place. Their memory belongs to the type's block, which operator delete
    // frees afterwards.
    m_particleLevel.modules.Destroy();
    m_effectLevel.modules.Destroy();
}

bool EffectType::ReadAttributes(const KeywordTable& table)
{
    m_particleLevel.modules.LoadAttributes(table, "particle.");
    m_effectLevel.modules.LoadAttributes(table, "effect.");

    int32_t slotCount = 0;
    table.GetInt("effect.MaxEmissions"_sym, m_maxEmissions);
    table.GetInt("effect.MaxParticles"_sym, m_maxParticles);
    table.GetFloat("effect.Speed"_sym, m_speed);
    table.GetInt("effect.NumInstances"_sym, slotCount);
    table.GetBool("effect.EffectRelative"_sym, m_effectRelative);
    table.GetBool("effect.EffectRotRelative"_sym, m_effectRotRelative);
    table.GetBool("effect.SimOnDraw"_sym, m_simOnDraw);
    table.GetBool("effect.SimParticleOnDraw"_sym, m_simParticleOnDraw);

    // Comes before the resize, so an absurd count allocates nothing: 4096 slots pass, 4097 do not.
    if (slotCount < 0 || slotCount > kMaxSharedSlots || m_speed > kMaxSpeed) {
        return false;
    }
    m_sharedInstances.Resize(slotCount);
    return true;
}

bool EffectType::BuildModules(const EffectModuleRegistry& registry)
{
    m_particleFactory = registry.FindParticleFactory(m_particleLevel.modules.BuildModuleString());
    m_effectFactory = registry.FindEffectFactory(m_effectLevel.modules.BuildModuleString());
    if (!m_particleFactory || !m_effectFactory) {
        return false;
    }
    // The layout reads the particle level's mask and event count, so these must be filled in
    // first.
    Summarise(m_effectLevel);
    Summarise(m_particleLevel);
    m_particleConstructor = m_particleFactory->GetConstructor();
    ComputeParticleLayout();
    return true;
}

void EffectType::ComputeParticleLayout()
{
    // Event nodes follow the factory's base part, and the modules' data follows them. With a base
    // of 96 bytes and two nodes of 12, the data can start at 120.
    m_eventOffset = m_particleFactory->GetBaseSize();
    m_particleSize = m_eventOffset + m_particleLevel.eventCount * sizeof(EventQueue::Node);

    Array<EffectType*> children;
    for (int index = 0; index < m_particleLevel.modules.GetCount(); ++index) {
        if (m_particleLevel.IsEnabled(index)) {
            const EffectModule& module = m_particleLevel.modules.Get(index);
            m_dataOffsets[index] = module.ReserveData(m_particleSize);
            module.CollectChildEffects(children);
        }
    }
    // Spawned particles come from the pool of the instance that spawns them.
    for (const EffectType* child : children) {
        // A child's size already allows for its own children, so one level is enough. An own size
        // of 160 with children of 200 and 120 gives 200.
        m_particleSize = std::max(m_particleSize, child->m_particleSize);
    }
}

Symbol EffectType::GetKindName() const
{
    return ParticleManager::GetKindName();
}

EffectInst* EffectType::CreateInstance()
{
    // The factories go with the particle manager, which a type can outlive.
    EffectInst* const instance =
        ParticleManager::Exists() ? m_effectFactory->CreateInstance(*this) : nullptr;
    // The emitter asks its owner for the master while it is constructed, so the instance must be
    // complete by now. Nobody holds a reference yet, hence the plain delete.
    if (instance && !instance->BuildEmitter()) {
        delete instance;
        return nullptr;
    }
    return instance;
}

}  // namespace qelRender
