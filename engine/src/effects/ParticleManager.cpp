/*
 * Keeps the set of particle effect instances and turns resources into particle effect types. A
 * load reads the binary keyword table, takes the type's attributes from it, registers the type by
 * name and then builds its modules. The module registry must be set before that. The set holds
 * plain pointers, and an instance is deleted here only once its reference count is zero.
 */
#include "effects/ParticleManager.h"

#include "core/config/KeywordTable.h"
#include "core/log/Log.h"
#include "effects/EffectManager.h"
#include "effects/ParticleTables.h"
#include "effects/modules/EffectModuleRegistry.h"
#include "files/resource/ResourceInput.h"

namespace qelRender {

void ParticleManager::Start()
{
    Create();
    EffectManager::Get().RegisterKind(Get());
}

bool ParticleManager::Stop()
{
    // Stopping a manager that does not exist counts as success.
    if (!Exists()) {
        return true;
    }
    ParticleManager& manager = Get();
    manager.DeleteUnheldInstances();
    if (!manager.m_instances.empty()) {
        return false;
    }
    Destroy();
    return true;
}

ParticleManager::ParticleManager()
{
    // The plain pointer keeps the table's own class within reach, since LinkTo is not part of
    // DebugTable.
    auto* const instanceTable = new (AllocKind::Debug) ParticleEffectTable(m_instances);
    m_instanceTable.Reset(instanceTable);
    m_typeTable.Reset(new (AllocKind::Debug) ParticleTypeTable());
    instanceTable->LinkTo(*m_typeTable);
}

// Members are destroyed in reverse order of declaration, so the tables go before the set of
// instances that one of them refers to.
ParticleManager::~ParticleManager() = default;

const Symbol& ParticleManager::GetKindName()
{
    static const Symbol name = "particle"_sym;
    return name;
}

void ParticleManager::SetModuleRegistry(OwnedPtr<EffectModuleRegistry> registry)
{
    m_registry = std::move(registry);
}

RefPtr<EffectTypeBase> ParticleManager::CreateEffectType(const Symbol& name, ResourceInput& input)
{
    KeywordTable table = KeywordTable::Create();
    // Both failures end the load before anything is registered, so there is nothing to undo.
    if (!input.Require(table.LoadBinary(input)) || !m_registry) {
        return nullptr;
    }
    const RefPtr<EffectType> type = EffectType::Create(*m_registry);
    if (!type || !input.Require(type->ReadAttributes(table))) {
        return nullptr;
    }

    // A module may name the effect that it is part of.
    EffectManager::Get().RegisterType(name, *type);
    if (!type->BuildModules(*m_registry)) {
        LogPrintf("No factory builds the modules of effect %s\n", name.GetText());
        // The type was registered before its modules were built, so a failure must take it out
        // again, or its name could still lead to it.
        EffectManager::Get().UnregisterType(name);
        return nullptr;
    }
    return type;
}

RefPtr<EffectType> ParticleManager::FindParticleEffect(const Symbol& name) const
{
    return EffectType::Cast(EffectManager::Get().FindEffect(name));
}

void ParticleManager::StopAll()
{
    // The loop holds its place across each call, so stopping an instance must not erase the entry
    // being visited.
    for (EffectInst* instance : m_instances) {
        if (instance->IsAutoDelete()) {
            instance->Stop();
        }
    }
}

// Counts on a deleted instance leaving the set by itself, as nothing here erases it. The scan
// starts over after each deletion, because an iterator kept across it could belong to an erased
// entry.
void ParticleManager::DeleteUnheldInstances()
{
    for (auto next = m_instances.begin(); next != m_instances.end();) {
        EffectInst* const instance = *next;
        if (instance->GetRefCount() == 0) {
            // Its master may go with it.
            delete instance;
            next = m_instances.begin();
        } else {
            ++next;
        }
    }
}

}  // namespace qelRender
