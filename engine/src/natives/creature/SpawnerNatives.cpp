/*
 * Lets scripts make creatures of one class in one region and ask for the latest. A SpawnerInit
 * names the classes; the constructor turns those names into a factory and an optional script
 * class, and InitMember then takes a region from the object that owns the spawner. SpawnCreature
 * needs both factory and region, and records each result at the front of a weak list, where
 * GetLastSpawn looks.
 */
#include "natives/creature/SpawnerNatives.h"

#include "files/resource/ResourceInput.h"
#include "regions/NativeRegionScript.h"
#include "regions/RegionDBase.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/ScriptManager.h"
#include "script/ScriptNames.h"
#include "script/ScriptPackage.h"

namespace qelNatives {
namespace {

ScriptClass* FindCreatureScriptClass(const Symbol& packageName, const Symbol& className)
{
    // An empty class name skips the package lookup, and a missing package skips the class lookup,
    // so each failure ends in null.
    ScriptPackage* package = className ? ScriptManager::Get().FindPackage(packageName) : nullptr;
    ScriptClass* scriptClass = package ? package->FindClass(className) : nullptr;
    return ScriptClass::IsA(scriptClass, names::kBaseCreatureScript) ? scriptClass : nullptr;
}

}  // namespace

SpawnerInit SpawnerInit::Read(ResourceInput& input)
{
    // Braces evaluate from left to right, so the symbols are read in the order of the fields:
    // creature class, script package, script class.
    return {input.ReadSymbol(), input.ReadSymbol(), input.ReadSymbol()};
}

NTCreatureSpawner::NTCreatureSpawner(const SpawnerInit& init)
{
    if (init.creatureClass) {
        m_factory = FindCreatureFactory(init.creatureClass.ToString());
        m_scriptClass = FindCreatureScriptClass(init.scriptPackage, init.scriptClass);
    }
}

void NTCreatureSpawner::InitMember(ScriptObject& owner)
{
    if (const BaseCreatureScript* script = BaseCreatureScript::From(owner)) {
        SetRegionFromCreature(script->GetCreature());
    } else if (owner.IsA(names::kNativeRegionScript)) {
        // An owner of any other kind leaves the region unset, and spawning does nothing until
        // setregionfromcreature supplies one.
        m_region = static_cast<NativeRegionScript&>(owner).GetRegion();
    }
}

void NTCreatureSpawner::SetRegionFromCreature(const Creature* creature)
{
    m_region = creature ? creature->GetHomeRegion() : nullptr;
}

void NTCreatureSpawner::SpawnCreature(const Vec4& position, const NTRotation& rotation)
{
    if (!m_factory || !m_region) {
        return;
    }
    // Entries of dead creatures are dropped only here, so the list may hold nulls between spawns.
    m_spawned.RemoveIf([](const WeakPtr<Creature>& creature) { return !creature; });
    m_spawned.PushFront(m_factory->Create({.position = AsPoint(position),
                                           .rotation = rotation,
                                           .name = "Spawned " + m_factory->GetName(),
                                           .region = m_region,
                                           .scriptClass = m_scriptClass.Get()}));
}

Creature* NTCreatureSpawner::GetLastSpawn() const
{
    // Only the newest entry counts: when it has died the answer is null, even if older creatures
    // live.
    return m_spawned.IsEmpty() ? nullptr : m_spawned.Front().Get();
}

void CreatureSpawnerDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTCreatureSpawner::SetRegionFromCreature>("setregionfromcreature");
    bind.Native<&NTCreatureSpawner::SpawnCreature, Guard::AllNull>("spawncreature");
    bind.Native<&NTCreatureSpawner::GetLastSpawn>("getlastspawn");
}

}  // namespace qelNatives
