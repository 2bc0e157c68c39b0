/*
 * Backs the scripts' region values, which hold nothing but a name. Each query looks the region up
 * anew, so one value stays valid while its region is loaded and dumped. The two creature searches
 * share FindInRegion and differ only in the test they pass to it.
 */
#include "natives/world/RegionNatives.h"

#include "files/resource/ResourceInput.h"
#include "regions/RegionRegistry.h"
#include "scene/Creature.h"
#include "scene/script/CreatureScript.h"

namespace qelNatives {
namespace {

Creature* FindInRegion(const Symbol& regionName, auto matches)
{
    if (const RegionDBase* region = FindLoadedRegion(regionName.ToString())) {
        for (Creature* creature : region->GetOwnedCreatures()) {
            // The test runs last because FindSpawner's dereferences the script object. It also
            // means that a creature without a script is not found by name.
            if (creature && creature->GetScriptObject() && matches(*creature)) {
                return creature;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::optional<NTRegion> NTRegion::ParseText(const char* text)
{
    // Text is normalized before it becomes the name, while Read takes the stored symbol as it is.
    return NTRegion(Symbol(NormalizeRegionName(text)));
}

NTRegion NTRegion::Read(ResourceInput& input)
{
    return NTRegion(input.ReadSymbol());
}

bool NTRegion::IsLoaded() const
{
    return FindLoadedRegion(m_name.ToString()) != nullptr;
}

void NTRegion::Unlock() const
{
    UnlockRegion(m_name.ToString());
}

Creature* NTRegion::FindSpawner() const
{
    // Made once here, not again for each creature tested.
    const Symbol spawnerClass = "dorskspawner"_sym;
    return FindInRegion(m_name, [&](const Creature& creature) {
        return creature.GetScriptObject()->IsA(spawnerClass);
    });
}

Creature* NTRegion::FindCreature(const Symbol& name) const
{
    return FindInRegion(m_name,
                        [&](const Creature& creature) { return creature.GetName() == name; });
}

void RegionDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTRegion::GetName>("getname");
    bind.Native<&NTRegion::IsEmpty>("isempty");
    bind.Native<&NTRegion::Reset>("reset");
    bind.Native<&NTRegion::IsLoaded>("isloaded");
    bind.Native<&NTRegion::IsDumped>("isdumped");
    bind.Native<&NTRegion::FindSpawner>("getdorskspawner");
    bind.Native<&NTRegion::FindCreature>("getcreatureinregionbyname");
    bind.Native<&NTRegion::Unlock>("unlockregion");
}

}  // namespace qelNatives
