#include "natives/EngineNativeTypes.h"

#include "natives/creature/CreatureNatives.h"
#include "natives/script/BaseScriptNatives.h"
#include "natives/script/TimerNatives.h"
#include "natives/values/StringNatives.h"
#include "natives/values/VectorNatives.h"

namespace qelNatives {
namespace {

// clang-format off
constexpr DescriptorFactory kEngineTypes[] = {
    MakeDescriptor<ColorDescriptor>,
    MakeDescriptor<CreatureDescriptor>,
    MakeDescriptor<PositionDescriptor>,
    MakeDescriptor<RotationDescriptor>,
    MakeDescriptor<StringListDescriptor>,
    MakeDescriptor<StringTableDescriptor>,
    MakeDescriptor<TimerDescriptor>,
    MakeDescriptor<BaseScriptDescriptor>,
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
