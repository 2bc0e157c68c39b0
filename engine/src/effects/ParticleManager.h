#pragma once

#include "core/containers/Set.h"
#include "core/memory/OwnedPtr.h"
#include "core/object/Singleton.h"
#include "effects/EffectType.h"

namespace qelSys {
class DebugTable;
}

namespace qelRender {

class EffectModuleRegistry;

/// The effect kind "particle". It starts after the `EffectManager` and stops before it.
class ParticleManager final : public EffectKind,
                              public Singleton<ParticleManager, AllocKind::EffectType> {
public:
    using InstanceSet = Set<EffectInst*>;

    static void Start();
    /// Deletes the instances that nobody holds. False, and the manager stays, if others remain.
    static bool Stop();

    static const Symbol& GetKindName();

    /// Must come before the first load: without a registry, a resource loads as no effect.
    void SetModuleRegistry(OwnedPtr<EffectModuleRegistry> registry);

    Symbol GetName() const override { return GetKindName(); }
    RefPtr<EffectTypeBase> CreateEffectType(const Symbol& name, ResourceInput& input) override;
    /// Null when it is not loaded, or of another kind.
    RefPtr<EffectType> FindParticleEffect(const Symbol& name) const;

    void AddInstance(EffectInst& instance) { m_instances.insert(&instance); }
    void RemoveInstance(EffectInst& instance) { m_instances.erase(&instance); }
    /// Stops the auto-delete instances.
    void StopAll();

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    ParticleManager();
    ~ParticleManager() override;

    void DeleteUnheldInstances();

    OwnedPtr<EffectModuleRegistry> m_registry;
    InstanceSet m_instances;
    OwnedPtr<DebugTable> m_instanceTable;
    OwnedPtr<DebugTable> m_typeTable;
};

}  // namespace qelRender
