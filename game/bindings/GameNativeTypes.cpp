#include "game/bindings/GameNativeTypes.h"

#include "game/bindings/CameraBindings.h"
#include "game/bindings/creatures/CreatureBindings.h"
#include "game/bindings/flow/GameFlowBindings.h"
#include "game/bindings/globals/GlobalScriptBindings.h"
#include "game/bindings/values/SoundControllerDescriptor.h"

namespace game {
namespace {

// clang-format off
constexpr DescriptorFactory kGameTypes[] = {
    // TODO(creatures): ProjectileScript, SignalVolumeScript
    MakeDescriptor<ZubCreatureScriptDescriptor>,
    // TODO(planner): WalkerScript
    // TODO(creatures): BaseSurfaceScript
    // TODO(ui): UIEffectScript
    // TODO(creatures): FlashLightScript, AutoTarget
    // TODO(ui): AlphaAnim2D
    // TODO(creatures): SimSpeed
    MakeDescriptor<BaseOptionsGlobalScriptDescriptor>,
    // TODO(creatures): Projectile, SplineTracker
    // TODO(effects): Effect
    MakeDescriptor<CameraTypesDescriptor>,
    MakeDescriptor<BaseCameraJittersDescriptor>,
    MakeDescriptor<BaseCameraPresetsDescriptor>,
    MakeDescriptor<BaseCameraScriptDescriptor>,
    MakeDescriptor<GameFlowBaseDescriptor>,
    // TODO(ui): UIModel, UIFlatRectScript, UIFlipTextureScript, UILineSliderScript,
    // UIMeterRectScript, UIMenuScript, UIManagerScript, UIListScript, UIModelScript,
    // UIMissionScript, UIPartScript, UIScreenScript
    // TODO(player): BaseRabbitScript
    // TODO(ui): UITimerScript, UITextSelectorScript, UIShadedRectScript, BaseMapCameraScript,
    // UITextScript, UITextScrollerScript
    // TODO(creatures): Args, LightBeamScript, ChunkDeathEffect, BunnySphere,
    // BreakableMachineScript, CreaturePhysicsScript, CreatureDetector, GrappleSphere
    MakeDescriptor<GameStateDescriptor>,
    MakeDescriptor<MemoryUnitDescriptor>,
    // TODO(planner): Mover
    // TODO(creatures): PlayerBehaviorEvent
    // TODO(ui): Render2D, TranslateXYAnim2D
    // TODO(creatures): PlayerSensor
    // TODO(ui): RotateXYAnim2D, ScaleXYAnim2D, TranslateUVAnim2D, RotateUVAnim2D, ScaleUVAnim2D
    // TODO(creatures): Signalbox, SignalGroup, StringManipulator, SignalChannel
    MakeDescriptor<SoundControllerDescriptor>,
    // TODO(creatures): TrajectoryMath, WString
    MakeDescriptor<AnimBlockableScriptDescriptor>,
    MakeDescriptor<BaseLevelGlobalScriptDescriptor>,
    // TODO(creatures): AttachablePlat, BaseConveyorScript, BaseGunkScript
    // TODO(player): PlayerScript
    // TODO(creatures): NodePlacer, BasePlatformScript
    MakeDescriptor<BasePlayerGlobalScriptDescriptor>,
    // TODO(creatures): BaseWindScript, CreatureEmitterScript, GravityScript, SignalFaceScript,
    // Emitter
    // TODO(player): PlayerTurret
};
// clang-format on

}  // namespace

NativeTypeSet GetGameNativeTypes()
{
    return {kGameTypes, Guard::AllNull};
}

void RegisterGameNativeTypes()
{
    RegisterNativeTypes(GetGameNativeTypes());
}

}  // namespace game
