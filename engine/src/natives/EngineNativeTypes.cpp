/*
 * Gathers the descriptors of the engine's script types into one constant table and hands it to the
 * script binding in a single call. Each entry is a factory for one descriptor class, and that
 * class describes its own methods, as the cinematic one does in its `Describe`. The table is the
 * only link between the type headers included here and the registration, so a descriptor without
 * an entry is not registered through this path. The entries stand in the same order as the type
 * names in the table of `GetEngineBindingNames`, from "BoneTracker" to "Text3DScript".
 */
#include "natives/EngineNativeTypes.h"

#include "natives/cinematic/CinematicNatives.h"
#include "natives/creature/BoneNatives.h"
#include "natives/creature/ControllerNatives.h"
#include "natives/creature/CreatureNatives.h"
#include "natives/creature/GroupNatives.h"
#include "natives/creature/SpawnerNatives.h"
#include "natives/navigation/NavPointPlacer.h"
#include "natives/navigation/NavigationNatives.h"
#include "natives/render/FontNatives.h"
#include "natives/render/LightingNatives.h"
#include "natives/render/ModelNatives.h"
#include "natives/render/RenderTextureAnimNatives.h"
#include "natives/render/Text3DScript.h"
#include "natives/render/TextureAnimNatives.h"
#include "natives/render/TextureNatives.h"
#include "natives/script/AnimServerScript.h"
#include "natives/script/BaseScriptNatives.h"
#include "natives/script/CreatureScriptDescriptor.h"
#include "natives/script/SystemNatives.h"
#include "natives/script/TimerNatives.h"
#include "natives/sound/SoundNatives.h"
#include "natives/sound/SoundScript.h"
#include "natives/values/PivotNatives.h"
#include "natives/values/StringNatives.h"
#include "natives/values/VectorNatives.h"
#include "natives/world/CellNatives.h"
#include "natives/world/RegionNatives.h"
#include "natives/world/RegionScriptNatives.h"
#include "natives/world/StreamingNatives.h"
#include "natives/world/TerrainNatives.h"

namespace qelNatives {
namespace {

// clang-format off
constexpr DescriptorFactory kEngineTypes[] = {
    MakeDescriptor<BoneTrackerDescriptor>,
    MakeDescriptor<BoneModifierDescriptor>,
    MakeDescriptor<SoundDescriptor>,
    MakeDescriptor<SystemDescriptor>,
    MakeDescriptor<WaypointsDescriptor>,
    MakeDescriptor<NativeRegionScriptDescriptor>,
    MakeDescriptor<CellDescriptor>,
    MakeDescriptor<AnimReelDescriptor>,
    MakeDescriptor<CinematicDescriptor>,
    MakeDescriptor<ColorDescriptor>,
    MakeDescriptor<CreatureDescriptor>,
    MakeDescriptor<CreatureControllerDescriptor>,
    MakeDescriptor<CreatureSensorDescriptor>,
    MakeDescriptor<CreatureListDescriptor>,
    MakeDescriptor<CreatureGroupDescriptor>,
    MakeDescriptor<CreatureSpawnerDescriptor>,
    MakeDescriptor<FontDescriptor>,
    MakeDescriptor<LightingDescriptor>,
    MakeDescriptor<ModelDescriptor>,
    MakeDescriptor<NavPointDescriptor>,
    MakeDescriptor<NavSetDescriptor>,
    MakeDescriptor<PivotDescriptor>,
    MakeDescriptor<RegionDescriptor>,
    MakeDescriptor<PositionDescriptor>,
    MakeDescriptor<RenderTextureAnimDescriptor>,
    MakeDescriptor<RotationDescriptor>,
    MakeDescriptor<SimGroupDescriptor>,
    MakeDescriptor<SoundGroupDescriptor>,
    MakeDescriptor<SoundSensorDescriptor>,
    MakeDescriptor<StringListDescriptor>,
    MakeDescriptor<StringTableDescriptor>,
    MakeDescriptor<TextureAnimDescriptor>,
    MakeDescriptor<TextureDescriptor>,
    MakeDescriptor<TerrainDescriptor>,
    MakeDescriptor<TextureScrollDescriptor>,
    MakeDescriptor<TimerDescriptor>,
    MakeDescriptor<AnimServerScriptDescriptor>,
    MakeDescriptor<WorldStreamingDescriptor>,
    MakeDescriptor<BaseCreatureScriptDescriptor>,
    MakeDescriptor<BaseScriptDescriptor>,
    MakeDescriptor<CreatureScriptDescriptor>,
    MakeDescriptor<RegionWaiterDescriptor>,
    MakeDescriptor<SoundScriptDescriptor>,
    MakeDescriptor<NavPointPlacerDescriptor>,
    MakeDescriptor<Text3DScriptDescriptor>,
};
// clang-format on

}  // namespace

// Only puts the set together and registers nothing, so it can be called to look at the types
// without changing any state.
NativeTypeSet GetEngineNativeTypes()
{
    // The table has static storage, so whatever the set keeps of it stays valid after the return.
    // The guard is given once here and goes with the whole set, not with single types.
    return {kEngineTypes, Guard::AnyNull};
}

void RegisterEngineNativeTypes()
{
    // Uses the same set that `GetEngineNativeTypes` gives to others, so what is registered and
    // what is listed cannot differ.
    RegisterNativeTypes(GetEngineNativeTypes());
}

}  // namespace qelNatives
