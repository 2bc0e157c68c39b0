#include "natives/EngineNativeTypes.h"

#include "natives/cinematic/CinematicNatives.h"
#include "natives/creature/CreatureNatives.h"
#include "natives/script/BaseScriptNatives.h"
#include "natives/script/CreatureScriptDescriptor.h"
#include "natives/script/SystemNatives.h"
#include "natives/script/TimerNatives.h"
#include "natives/sound/SoundNatives.h"
#include "natives/sound/SoundScript.h"
#include "natives/values/PivotNatives.h"
#include "natives/values/StringNatives.h"
#include "natives/values/VectorNatives.h"
#include "natives/world/TerrainNatives.h"

namespace qelNatives {
namespace {

// clang-format off
constexpr DescriptorFactory kEngineTypes[] = {
    MakeDescriptor<SoundDescriptor>,
    MakeDescriptor<SystemDescriptor>,
    MakeDescriptor<AnimReelDescriptor>,
    MakeDescriptor<CinematicDescriptor>,
    MakeDescriptor<ColorDescriptor>,
    MakeDescriptor<CreatureDescriptor>,
    MakeDescriptor<PivotDescriptor>,
    MakeDescriptor<PositionDescriptor>,
    MakeDescriptor<RotationDescriptor>,
    MakeDescriptor<SoundGroupDescriptor>,
    MakeDescriptor<SoundSensorDescriptor>,
    MakeDescriptor<StringListDescriptor>,
    MakeDescriptor<StringTableDescriptor>,
    MakeDescriptor<TerrainDescriptor>,
    MakeDescriptor<TimerDescriptor>,
    MakeDescriptor<BaseCreatureScriptDescriptor>,
    MakeDescriptor<BaseScriptDescriptor>,
    MakeDescriptor<CreatureScriptDescriptor>,
    MakeDescriptor<SoundScriptDescriptor>,
};
// clang-format on

}  // namespace

NativeTypeSet GetEngineNativeTypes()
{
    return {kEngineTypes, Guard::AnyNull};
}

void RegisterEngineNativeTypes()
{
    RegisterNativeTypes(GetEngineNativeTypes());
}

}  // namespace qelNatives
