/*
 * Drives the effect system frame by frame and keeps its maps of types and instances. An update
 * carries out the queued operations, opens a new round of simulation turns, runs the deferred
 * instances while the budget lasts, and then walks the update list. The maps hold bare pointers:
 * instances enter and leave them in their base constructor and destructor, and a type leaves when
 * it dies.
 */
#include "effects/EffectManager.h"

#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "effects/ParticleManager.h"
#include "files/resource/ResourceInput.h"
#include "files/tuning/TuningData.h"

namespace qelRender {
namespace {

constexpr uint32_t kOpStackBlockSize = 4096;
constexpr int32_t kDefaultParticleBudget = 1000;

RefPtr<RefCounted> FindTuningReference(const String& name)
{
    return EffectManager::Get().FindEffect(Symbol(name));
}

}  // namespace

void EffectManager::Start()
{
    Create();
}

bool EffectManager::Stop()
{
    if (Exists() && !Get().CanShutDown()) {
        return false;
    }
    Destroy();
    return true;
}

EffectManager::EffectManager()
    : ResourceLoader("effect"),
      m_opStack(kOpStackBlockSize, kOpStackBlockSize),
      m_particleBudget(Settings::Get().GetInt("MaxParticleLoad"_sym, kDefaultParticleBudget))
{
    m_opStack.SetName("EffectOpStack");
    m_opStack.Mark();
    SetTuningReferenceLookup(TuningReference::Effect, FindTuningReference);
}

EffectManager::~EffectManager()
{
    SetTuningReferenceLookup(TuningReference::Effect, nullptr);
}

bool EffectManager::CanShutDown()
{
    // A queued operation may hold the last reference to an instance, so the queue goes before the
    // maps are looked at.
    DrainOps();
    m_kinds.clear();
    return m_types.empty() && m_instances.empty();
}

void EffectManager::RegisterKind(EffectKind& kind)
{
    m_kinds[kind.GetName()] = &kind;
}

RefPtr<RefCounted> EffectManager::Load(ResourceInput& input, const Symbol& name)
{
    // Kept so that the damage report points at the kind's name, not at what follows it.
    const uint32_t kindAt = input.GetPosition();
    const Symbol kindName = input.ReadSymbol();
    input.ReadU16();  // Reserved.
    if (input.HasFailed()) {
        return nullptr;
    }
    // A name that is already registered yields the existing type, and the body stays unread.
    if (EffectTypeBase* loaded = FindEffect(name)) {
        return loaded;
    }

    const RefPtr<EffectKind> kind = Lookup(m_kinds, kindName);
    if (!kind) {
        LogPrintf("Effect %s is of the unknown kind \"%s\"\n", name.GetText(), kindName.GetText());
        input.ReportDamage("an effect of a kind that is not known, which is left out", kindAt);
        return nullptr;
    }
    return kind->CreateEffectType(name, input);
}

void EffectManager::RegisterType(const Symbol& name, EffectTypeBase& type)
{
    // A type has one entry at a time, so a new name drops the old one. A type that is displaced
    // from its name keeps m_name, which is why the pointers are compared.
    if (FindEffect(type.m_name) == &type) {
        m_types.erase(type.m_name);
    }
    m_types[name] = &type;
    type.m_name = name;
}

void EffectManager::UnregisterType(const Symbol& name)
{
    if (const auto entry = m_types.extract(name)) {
        entry.mapped()->m_name = {};
    }
}

void EffectManager::AddInstance(EffectInstBase& instance)
{
    m_instances.insert(&instance);
}

void EffectManager::RemoveInstance(EffectInstBase& instance)
{
    m_instances.erase(&instance);
    m_updateList.Remove(instance);
    m_simulatedList.Remove(instance);
    m_deferredList.Remove(instance);
}

void EffectManager::AppendOp(EffectOp& op)
{
    (m_firstOp ? m_lastOp->m_next : m_firstOp) = &op;
    m_lastOp = &op;
}

void EffectManager::DrainOps()
{
    while (m_firstOp) {
        // The head moves on before the destructor runs. If that was the last operation, one that
        // its destructor queues becomes the new head, and the loop goes on.
        std::destroy_at(std::exchange(m_firstOp, m_firstOp->m_next));
    }
    // Only an empty queue lets the storage go, since operations queued while draining lie on the
    // same stack.
    m_opStack.Release();
    m_opStack.Mark();
}

void EffectManager::StopAll()
{
    if (ParticleManager::Exists()) {
        ParticleManager::Get().StopAll();
    }
    DrainOps();
}

void EffectManager::Update(float dt)
{
    DrainOps();
    m_lastFrameTime = dt;
    m_particleWork = 0;
    m_simulatedList.Clear();

    // Those that have waited go first, while the work count is still zero.
    SimulateDeferred(dt);
    m_updateList.ForEach([&](EffectInstBase& instance) {
        if (instance.IsRunning()) {
            instance.Simulate(dt);
        } else {
            m_updateList.Remove(instance);
        }
    });
}

void EffectManager::SimulateDeferred(float dt)
{
    // Tested before each instance, so the last one let in may carry the work past the budget.
    while (m_particleWork < m_particleBudget) {
        EffectInstBase* const instance = m_deferredList.PopFront();
        if (!instance) {
            return;
        }
        // This frame counts too: 0.05 seconds waiting and a dt of 0.016 make 0.066.
        instance->AddDeferredTime(dt);
        const float time = std::exchange(instance->m_deferredTime, 0.0f);
        if (instance->IsRunning()) {
            instance->Simulate(time);
        }
    }
}

}  // namespace qelRender
