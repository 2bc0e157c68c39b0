/*
 * Lets scripts run animated materials on a creature or on every terrain of a name. The starting
 * and setting natives first add the channel for the render object and mark its owner, then pass
 * the value to the manager. One template makes the creature and terrain form of each from a
 * manager method. The stopping natives go to the manager without adding anything.
 */
#include "natives/creature/CreatureScriptNatives.h"

#include "natives/world/TerrainNatives.h"
#include "regions/RegionDBase.h"
#include "world/models/VMOManager.h"

namespace qelNatives {
namespace {

/// The flag is what takes the creature out of the manager again, before its render object goes.
RenderObject* Register(Creature& creature, int channel)
{
    // Only render object 0 of the model is used, here and when stopping, so both address the same
    // object.
    RenderObject* object = creature.GetModelInst().GetRenderObject(0);
    VMOManager::Instance().AddChannel(object, channel);
    creature.SetFlag(CreatureFlag::kAnimatedMaterial, true);
    return object;
}

RenderObject* Register(TerrainInstance& terrain, int channel)
{
    VMOManager::Instance().AddChannel(terrain.GetRenderObject(), channel);
    terrain.SetRegisteredWithAnimator(true);
    return terrain.GetRenderObject();
}

/// The two natives that add a channel and then call this method of the manager.
template <auto Method>
struct ChannelNatives;

// Takes the value's type from the method's own signature, so a method of another shape does not
// match and fails to compile.
template <class Value, void (VMOManager::*Method)(const RenderObject*, int, Value)>
struct ChannelNatives<Method> {
    static void OnCreature(Creature* creature, int channel, Value value)
    {
        // `Register` is an argument of the call, so it has finished before the method runs: the
        // channel is added by the time its value is set.
        if (creature) {
            (VMOManager::Instance().*Method)(Register(*creature, channel), channel, value);
        }
    }

    static void OnTerrain(const Creature& self, const Symbol& name, int channel, Value value)
    {
        // The name may match several terrains. With three matches, three channels are added and
        // set, one for each render object; with none, nothing happens.
        for (TerrainInstance* terrain :
             FindTerrainsByName(name, RegionDBase::Of(self.GetHomeRegion()))) {
            (VMOManager::Instance().*Method)(Register(*terrain, channel), channel, value);
        }
    }
};

void Native_stopvmoanimation(Creature* creature, int channel)
{
    if (creature) {
        VMOManager::Instance().Stop(creature->GetModelInst().GetRenderObject(0), channel);
    }
}

void Native_stopvmoanimationterrain(const Creature& self, const Symbol& name, int channel)
{
    for (TerrainInstance* terrain :
         FindTerrainsByName(name, RegionDBase::Of(self.GetHomeRegion()))) {
        VMOManager::Instance().Stop(terrain->GetRenderObject(), channel);
        terrain->SetRegisteredWithAnimator(false);
    }
}

}  // namespace

void BindAnimatedMaterialNatives(CreatureScriptBinder& bind)
{
    using Play = ChannelNatives<&VMOManager::Play>;
    using SetSpeed = ChannelNatives<&VMOManager::SetSpeed>;
    using SetPalette = ChannelNatives<&VMOManager::SetPalette>;

    bind.Native<&Play::OnCreature>("startvmoanimation");
    bind.Native<&Play::OnTerrain>("startvmoanimationterrain");
    bind.Native<&Native_stopvmoanimation>("stopvmoanimation");
    bind.Native<&Native_stopvmoanimationterrain>("stopvmoanimationterrain");
    bind.Native<&SetSpeed::OnCreature>("setvmospeed");
    bind.Native<&SetSpeed::OnTerrain>("setvmospeedterrain");
    bind.Native<&SetPalette::OnCreature>("setvmopalette");
    bind.Native<&SetPalette::OnTerrain>("setvmopaletteterrain");
}

}  // namespace qelNatives
