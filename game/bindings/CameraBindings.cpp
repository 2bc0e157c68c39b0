/*
 * Describes to the script system how the camera scripts and their native classes meet: the natives
 * that scripts may call, the script functions that native code calls, the members it reads and the
 * layout of the shared structs. Each `Describe` fills a binder for one class, and the camera
 * script's is split over four helpers by kind of binding. The strings are the names on the script
 * side, so renaming one means renaming it in the scripts too. Settings structs are described once,
 * with `CameraTypes`, and the preset maps then use the same record types.
 */
#include "game/bindings/CameraBindings.h"

#include "scene/Creature.h"
#include "script/binding/Binder.h"

namespace game {
namespace {

using Script = BaseCameraScript;

// Only the struct's name is given here. Its fields come from the `Describe` of the
// `SettingsRecord` specialization, so a new setting is added there and not in this file.
template <class Settings>
void BindSettings(BinderBase& bind, const char* name)
{
    SettingsRecord<Settings>::Describe(bind.Struct<SettingsRecord<Settings>>(name));
}

// This is the direction from script to native code. `poptoppreset` and `notifycamera` turn up
// again in `BindCalls`, for the opposite direction; the two bindings are separate, and a change of
// name has to reach both.
void BindPresetNatives(Binder<Script>& bind)
{
    bind.Native<&Script::PopAllPresets>("popallpresets");
    bind.Native<&Script::PopTopPreset>("poptoppreset");
    bind.Native<&Script::PushChasePreset>("pushchasepreset");
    bind.Native<&Script::PopChasePreset>("popchasepreset");
    bind.Native<&Script::PushCombatPreset>("pushcombatpreset");
    bind.Native<&Script::PopCombatPreset>("popcombatpreset");
    bind.Native<&Script::PushSplinePreset>("pushsplinepreset");
    bind.Native<&Script::PopSplinePreset>("popsplinepreset");
    bind.Native<&Script::GetTopPresetName>("gettoppresetname");
    bind.Native<&Script::EnterTopCombatPresetRequest>("entertopcombatpresetrequest");
    bind.Native<&Script::PushCombatPresetRequest>("pushcombatpresetrequest");
    bind.Native<&Script::PopCombatPresetRequest>("popcombatpresetrequest");
    bind.Native<&Script::NotifyCamera>("notifycamera");
}

void BindCameraNatives(Binder<Script>& bind)
{
    bind.Native<&Script::StopAllJitter>("stopalljitter");
    bind.Native<&Script::StartNamedJitter>("startnamedjitter");
    // One template serves the three axes. The axis is fixed by the template argument and so is no
    // parameter for the script; it shows only in the function's name.
    bind.Native<&Script::StartAxisJitter<JitterAxis::Vertical>>("startverticaljitter");
    bind.Native<&Script::StartAxisJitter<JitterAxis::Side>>("startsidejitter");
    bind.Native<&Script::StartAxisJitter<JitterAxis::Forward>>("startforwardjitter");
    bind.Native<&Script::GetCamMode>("getcammode");

    // These belong to a state each, so a name need be unique only within its state.
    // `runfreecamseq` relies on that: it runs `RunFreeCamSeq` in the state that responds to the
    // gamepad and `RunFreeCamSeqPassive` in the one that ignores it.
    bind.InState("chasecamstate").Latent<&Script::RunChaseCamSeq>("runchasecamseq");
    bind.InState("cheatcamstate").Latent<&Script::RunCheatCamSeq>("runcheatcamseq");
    bind.InState("combatcamstate").Latent<&Script::RunCombatCamSeq>("runcombatcamseq");
    bind.InState("freecamrespondtogamepadstate").Latent<&Script::RunFreeCamSeq>("runfreecamseq");
    bind.InState("freecamignorethegamepadstate")
        .Latent<&Script::RunFreeCamSeqPassive>("runfreecamseq");
    bind.InState("splinecamstate").Latent<&Script::RunSplineCamSeq>("runsplinecamseq");
    bind.InState("cinematiccamstate").Latent<&Script::RunCinematicCamSeq>("runcinematiccamseq");
}

// This is the direction from native code to script: each static handle is tied to the script
// function it calls. A handle can be used only once this has run.
void BindCalls(BinderBase& bind)
{
    bind.Event(Script::Send_setchasepreset, "setchasepreset");
    bind.Event(Script::Send_setcombatpreset, "setcombatpreset");
    bind.Event(Script::Send_setsplinepreset, "setsplinepreset");
    bind.Event(Script::Send_poptoppreset, "poptoppreset");
    bind.Event(Script::Call_canenterchasecam, "canenterchasecam");
    bind.Event(Script::Call_canentercombatcam, "canentercombatcam");
    bind.Event(Script::Call_canentersplinecam, "canentersplinecam");
    bind.Function(Script::Call_enterchasecammode, "enterchasecammode");
    bind.Function(Script::Call_entercombatcammode, "entercombatcammode");
    bind.Function(Script::Call_entersplinecammode, "entersplinecammode");
    bind.Function(Script::Call_entercinematiccammode, "entercinematiccammode");
    bind.Function(Script::Call_gotocammode, "gotocammode");
    bind.Function(Script::Call_notifycamera, "notifycamera");

    // No handle is kept for these or for the next group. They only state that the script must have
    // such functions, without parameters and with this return type.
    for (const char* name : {"getsplinecammode", "getcombatcammode", "getchasecammode"}) {
        bind.RequireFunction<int()>(name);
    }
    for (const char* name : {"ischasecam", "iscombatcam", "issplinecam", "ischeatcam"}) {
        bind.RequireFunction<bool()>(name);
    }
}

void BindMembers(BinderBase& bind)
{
    bind.Member(Script::s_chase, "chase");
    bind.Member(Script::s_cheat, "cheat");
    bind.Member(Script::s_free, "free");
    bind.Member(Script::s_splineData, "splinedata");
    bind.Member(Script::s_combatData, "combatdata");
    // Required with this type but bound to no handle, unlike its neighbours.
    bind.RequireMember<ScriptRef<BaseCameraPresets>>("presets");
    bind.Member(Script::s_jitters, "jitters");
    bind.Member(Script::s_asCombatCamera, "ascombatcamera");
    // The script's names differ from the handles' here, and it is the string that counts: `nultgt`
    // and `camtgt` are not to be spelled out.
    bind.Member(Script::s_nullTarget, "nultgt");
    bind.Member(Script::s_cameraTarget, "camtgt");
    bind.Member(Script::s_asDebugViewCamera, "asdebugviewcamera");
    bind.RequireEnums(2);
}

}  // namespace

void CameraTypesDescriptor::Describe(Binder& bind) const
{
    BindSettings<FreeCamSettings>(bind, "freecamsettings");
    BindSettings<CheatCamSettings>(bind, "cheatcamsettings");
    BindSettings<ChaseCamSettings>(bind, "chasecamsettings");
    BindSettings<SplineCamSettings>(bind, "splinecamsettings");
    BindSettings<CombatCamSettings>(bind, "combatcamsettings");
}

// Chase, combat and spline cameras have maps of presets; the free and cheat settings have none.
// The value types must stay the records that `CameraTypes` describes.
void BaseCameraPresetsDescriptor::Describe(Binder& bind) const
{
    bind.RequireMember<ScriptMapOf<SettingsRecord<ChaseCamSettings>>>("chasepresets");
    bind.RequireMember<ScriptMapOf<SettingsRecord<CombatCamSettings>>>("combatpresets");
    bind.RequireMember<ScriptMapOf<SettingsRecord<SplineCamSettings>>>("splinepresets");
}

void BaseCameraJittersDescriptor::Describe(Binder& bind) const
{
    // The names are given by position, so their order must match that of `channels`. Swapping two
    // would put, say, the side fields into the vertical channel without any compile error.
    auto& [vertical, side, forward] = JitterRecord::channels;
    // The script's struct is flat where the native record has three channels. The chain runs in
    // sequence: two common fields, then four for each channel, with a `Skip` after the first and
    // second channel but not after the last. That makes 14 bound fields and 2 skipped entries,
    // whose places in the chain must be kept.
    bind.Struct<JitterRecord>("camerajitter")
        .Field(JitterRecord::kind, "kind")
        .Field(JitterRecord::enabled, "enabled")
        .Field(vertical.duration, "verticalduration")
        .Field(vertical.fadeStart, "verticalfadestart")
        .Field(vertical.amplitude, "verticalamplitude")
        .Field(vertical.rate, "verticalrate")
        .Skip()
        .Field(side.duration, "sideduration")
        .Field(side.fadeStart, "sidefadestart")
        .Field(side.amplitude, "sideamplitude")
        .Field(side.rate, "siderate")
        .Skip()
        .Field(forward.duration, "forwardduration")
        .Field(forward.fadeStart, "forwardfadestart")
        .Field(forward.amplitude, "forwardamplitude")
        .Field(forward.rate, "forwardrate");
    // The camera script has a member of the same name, bound to a handle of its own in
    // `BindMembers`.
    bind.Member(BaseCameraJitters::s_jitters, "jitters");
}

void BaseCameraScriptDescriptor::Describe(Binder& bind) const
{
    BindPresetNatives(bind);
    BindCameraNatives(bind);
    BindCalls(bind);
    BindMembers(bind);
}

}  // namespace game
