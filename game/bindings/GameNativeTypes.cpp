/*
 * Lists the native types that the game adds to the script system and hands that list over for
 * registration. The table holds factories rather than descriptors: each row is an instance of
 * `MakeDescriptor` for one descriptor class, so the table is a compile-time constant and nothing
 * is built or registered just because the program starts. `GetGameNativeTypes` wraps the table as
 * a set, and `RegisterGameNativeTypes` passes that set on. A new native type needs its
 * descriptor's header among the includes and a row in the table; without the row it compiles but
 * is not part of the set.
 */
#include "game/bindings/GameNativeTypes.h"

#include "game/bindings/CameraBindings.h"
#include "game/bindings/creatures/CreatureBindings.h"
#include "game/bindings/creatures/LevelBindings.h"
#include "game/bindings/creatures/MotionBindings.h"
#include "game/bindings/creatures/SignalBindings.h"
#include "game/bindings/flow/GameFlowBindings.h"
#include "game/bindings/globals/GlobalScriptBindings.h"
#include "game/bindings/player/HeroScriptDescriptors.h"
#include "game/bindings/player/PlayerTurretDescriptor.h"
#include "game/bindings/ui/MapCameraBindings.h"
#include "game/bindings/ui/Render2DBindings.h"
#include "game/bindings/ui/UIPartBindings.h"
#include "game/bindings/ui/UIWidgetBindings.h"
#include "game/bindings/values/EffectDescriptor.h"
#include "game/bindings/values/SoundControllerDescriptor.h"
#include "game/bindings/values/TrajectoryMath.h"
#include "game/bindings/values/UtilityValues.h"
#include "game/bindings/values/WStringValue.h"
#include "game/bindings/walkers/WalkerBindings.h"
#include "game/creatures/senses/CreatureDetector.h"
#include "game/creatures/senses/PlayerSensor.h"
#include "game/creatures/targets/AutoTarget.h"
#include "game/creatures/targets/PlayerBehaviorEvent.h"

namespace game {
namespace {

// clang-format off
constexpr DescriptorFactory kGameTypes[] = {
    MakeDescriptor<ProjectileScriptDescriptor>,
    MakeDescriptor<SignalVolumeScriptDescriptor>,
    MakeDescriptor<ZubCreatureScriptDescriptor>,
    MakeDescriptor<WalkerScriptDescriptor>,
    MakeDescriptor<BaseSurfaceScriptDescriptor>,
    MakeDescriptor<UIEffectScriptDescriptor>,
    MakeDescriptor<FlashLightScriptDescriptor>,
    MakeDescriptor<AutoTargetDescriptor>,
    MakeDescriptor<AlphaAnim2DDescriptor>,
    MakeDescriptor<SimSpeedDescriptor>,
    MakeDescriptor<BaseOptionsGlobalScriptDescriptor>,
    MakeDescriptor<ProjectileDescriptor>,
    MakeDescriptor<SplineTrackerDescriptor>,
    MakeDescriptor<EffectDescriptor>,
    MakeDescriptor<CameraTypesDescriptor>,
    MakeDescriptor<BaseCameraJittersDescriptor>,
    MakeDescriptor<BaseCameraPresetsDescriptor>,
    MakeDescriptor<BaseCameraScriptDescriptor>,
    MakeDescriptor<GameFlowBaseDescriptor>,
    MakeDescriptor<UIModelDescriptor>,
    MakeDescriptor<UIFlatRectScriptDescriptor>,
    MakeDescriptor<UIFlipTextureScriptDescriptor>,
    MakeDescriptor<UILineSliderScriptDescriptor>,
    MakeDescriptor<UIMeterRectScriptDescriptor>,
    MakeDescriptor<UIMenuScriptDescriptor>,
    MakeDescriptor<UIManagerScriptDescriptor>,
    MakeDescriptor<UIListScriptDescriptor>,
    MakeDescriptor<UIModelScriptDescriptor>,
    MakeDescriptor<UIMissionScriptDescriptor>,
    MakeDescriptor<UIPartScriptDescriptor>,
    MakeDescriptor<UIScreenScriptDescriptor>,
    MakeDescriptor<BaseRabbitScriptDescriptor>,
    MakeDescriptor<UITimerScriptDescriptor>,
    MakeDescriptor<UITextSelectorScriptDescriptor>,
    MakeDescriptor<UIShadedRectScriptDescriptor>,
    MakeDescriptor<BaseMapCameraScriptDescriptor>,
    MakeDescriptor<UITextScriptDescriptor>,
    MakeDescriptor<UITextScrollerScriptDescriptor>,
    MakeDescriptor<ArgsDescriptor>,
    MakeDescriptor<LightBeamScriptDescriptor>,
    MakeDescriptor<ChunkDeathEffectDescriptor>,
    MakeDescriptor<BunnySphereDescriptor>,
    MakeDescriptor<BreakableMachineScriptDescriptor>,
    MakeDescriptor<CreaturePhysicsScriptDescriptor>,
    MakeDescriptor<CreatureDetectorDescriptor>,
    MakeDescriptor<GrappleSphereDescriptor>,
    MakeDescriptor<GameStateDescriptor>,
    MakeDescriptor<MemoryUnitDescriptor>,
    MakeDescriptor<MoverDescriptor>,
    MakeDescriptor<PlayerBehaviorEventDescriptor>,
    MakeDescriptor<Render2DDescriptor>,
    MakeDescriptor<TranslateXYAnim2DDescriptor>,
    MakeDescriptor<PlayerSensorDescriptor>,
    MakeDescriptor<RotateXYAnim2DDescriptor>,
    MakeDescriptor<ScaleXYAnim2DDescriptor>,
    MakeDescriptor<TranslateUVAnim2DDescriptor>,
    MakeDescriptor<RotateUVAnim2DDescriptor>,
    MakeDescriptor<ScaleUVAnim2DDescriptor>,
    MakeDescriptor<SignalboxDescriptor>,
    MakeDescriptor<SignalGroupDescriptor>,
    MakeDescriptor<StringManipulatorDescriptor>,
    MakeDescriptor<SignalChannelDescriptor>,
    MakeDescriptor<SoundControllerDescriptor>,
    MakeDescriptor<TrajectoryMathDescriptor>,
    MakeDescriptor<WStringDescriptor>,
    MakeDescriptor<AnimBlockableScriptDescriptor>,
    MakeDescriptor<BaseLevelGlobalScriptDescriptor>,
    MakeDescriptor<AttachablePlatDescriptor>,
    MakeDescriptor<BaseConveyorScriptDescriptor>,
    MakeDescriptor<BaseGunkScriptDescriptor>,
    MakeDescriptor<PlayerScriptDescriptor>,
    MakeDescriptor<NodePlacerDescriptor>,
    MakeDescriptor<BasePlatformScriptDescriptor>,
    MakeDescriptor<BasePlayerGlobalScriptDescriptor>,
    MakeDescriptor<BaseWindScriptDescriptor>,
    MakeDescriptor<CreatureEmitterScriptDescriptor>,
    MakeDescriptor<GravityScriptDescriptor>,
    MakeDescriptor<SignalFaceScriptDescriptor>,
    MakeDescriptor<EmitterDescriptor>,
    MakeDescriptor<PlayerTurretDescriptor>,
};
// clang-format on

}  // namespace

// Makes the set afresh on each call and registers nothing, so a caller can have the list without
// side effects on the script system from here. The table has static storage and lasts as long as
// the program, which keeps a set that merely refers to it valid after the return. Rows keep the
// table's order, in which `CameraTypes` stands before `BaseCameraPresets`, the class derived from
// it.
NativeTypeSet GetGameNativeTypes()
{
    // The guard applies to the set as a whole, not to single rows; a type that needs another one
    // would have to go into a set of its own.
    return {kGameTypes, Guard::AllNull};
}

// Takes the set from `GetGameNativeTypes` instead of naming the table again, so what is registered
// cannot drift from what that function reports. It keeps no note of having run: a second call
// passes the whole set on a second time.
void RegisterGameNativeTypes()
{
    RegisterNativeTypes(GetGameNativeTypes());
}

}  // namespace game
