#include "natives/creature/CreatureNatives.h"

#include "regions/RegionDBase.h"
#include "scene/script/BaseCreatureScript.h"

namespace qelNatives {
namespace {

Symbol Native_getregionname(const Creature& creature)
{
    const CreatureRegion* home = creature.GetHomeRegion();
    return home ? Symbol(home->GetName()) : kEmptySymbol;
}

bool Native_isnull(const WeakPtr<Creature>& self)
{
    return !self;
}

}  // namespace

void CreatureDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Creature::GetScriptObject>("getscript");
    bind.Native<&Creature::GetName>("getname");
    bind.Native<&Native_getregionname>("getregionname");
    bind.Native<&Creature::GetPosition>("getposition");
    bind.Native<&GetCreatureRotation>("getrotation");
    bind.Native<&Native_isnull>("isnull");
}

Creature* NTCreatureList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_creatures[index].Get() : nullptr;
}

void CreatureListDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTCreatureList::GetCount>("count");
    bind.Native<&NTCreatureList::GetAt>("get");
}

}  // namespace qelNatives
