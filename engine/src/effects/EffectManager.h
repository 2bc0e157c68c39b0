#pragma once

#include "core/containers/Map.h"
#include "core/containers/Set.h"
#include "core/debug/DebugRegistry.h"
#include "core/memory/Stack.h"
#include "core/object/Singleton.h"
#include "effects/EffectKind.h"
#include "effects/EffectList.h"
#include "effects/EffectOp.h"
#include "files/resource/ResourceLoader.h"

namespace qelRender {

/// The root of the effect system: loads "effect" resources, knows every type and instance without
/// owning any, and simulates the instances within a budget of particle updates per frame.
class EffectManager final : public ResourceLoader,
                            public Singleton<EffectManager, AllocKind::EffectType> {
public:
    using TypeMap = Map<Symbol, EffectTypeBase*>;

    static void Start();
    /// False, and the manager stays, while a type or an instance is alive.
    static bool Stop();

    /// Replaces a kind of the same name.
    void RegisterKind(EffectKind& kind);

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;
    void RegisterType(const Symbol& name, EffectTypeBase& type);
    void UnregisterType(const Symbol& name);
    /// Null when it is not loaded.
    EffectTypeBase* FindEffect(const Symbol& name) const { return Lookup(m_types, name); }
    const TypeMap& GetTypes() const { return m_types; }

    void AddInstance(EffectInstBase& instance);
    /// Also takes it off every list.
    void RemoveInstance(EffectInstBase& instance);

    /// Builds an operation on the operation stack, and queues it.
    template <std::derived_from<EffectOp> Op, class... Arguments>
    void QueueOp(Arguments&&... arguments)
    {
        void* const storage = AllocOrStop(m_opStack, sizeof(Op), AllocKind::EffectInst);
        AppendOp(*new (storage) Op(std::forward<Arguments>(arguments)...));
    }
    /// Carries the operations out in the order of queueing, with those that they queue.
    void DrainOps();

    /// Stops the auto-delete effects, and lets them go.
    void StopAll();
    void Update(float dt);
    float GetLastFrameTime() const { return m_lastFrameTime; }

    /// The particle updates of one frame beyond which further simulation is put off.
    void SetParticleBudget(int32_t budget) { m_particleBudget = budget; }
    void AddParticleWork(int32_t count) { m_particleWork += count; }
    bool IsOverBudget() const { return m_particleWork > m_particleBudget; }

    const DebugGroup& GetDebugGroup() const { return m_debugGroup; }

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    friend class EffectInstBase;

    EffectManager();
    ~EffectManager() override;

    bool CanShutDown();
    void AppendOp(EffectOp& op);
    void SimulateDeferred(float dt);

    Map<Symbol, RefPtr<EffectKind>> m_kinds;
    TypeMap m_types;
    Set<EffectInstBase*> m_instances;

    Stack m_opStack;
    EffectOp* m_firstOp = nullptr;
    EffectOp* m_lastOp = nullptr;

    float m_lastFrameTime = 0;
    int32_t m_particleBudget;
    int32_t m_particleWork = 0;
    EffectList m_updateList{&EffectInstBase::m_updateLink};
    EffectList m_simulatedList{&EffectInstBase::m_simulatedLink};
    EffectList m_deferredList{&EffectInstBase::m_deferredLink};

    DebugGroup m_debugGroup{"Effect System"};
};

}  // namespace qelRender
