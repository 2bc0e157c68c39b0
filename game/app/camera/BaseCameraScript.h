#pragma once

#include "core/object/WeakPtr.h"
#include "game/app/camera/CameraPresetStack.h"
#include "game/app/camera/CameraSettings.h"
#include "game/app/camera/CameraTypes.h"

namespace game {

/// How the player moves, as told to the camera. The number after each marks the end of that move.
enum class MovementNotice : int32_t {
    Still = 0,
    Climbing = 2,
    Ducking = 4,
    EdgeGrab = 6,
    PullUp = 8,
    Falling = 10,
    Gliding = 12,
    Grappling = 14,
    Zipline = 16,
    Helium = 18,
    Jumping = 20,
    Nitro = 22,
    Sliding = 24,
    ScurrySpline = 26,
    TugOfWar = 28,
    Turret = 30,
    Spin = 32,
};

constexpr MovementNotice StartOf(MovementNotice notice)
{
    return static_cast<MovementNotice>(static_cast<int32_t>(notice) & ~1);
}

constexpr MovementNotice EndOf(MovementNotice notice)
{
    return static_cast<MovementNotice>(static_cast<int32_t>(notice) | 1);
}

/// The native side of the camera script. The script decides which camera runs, with a state for
/// each; this side keeps the stack of presets, and tells the script which of them is on top.
class BaseCameraScript final : public BaseScript {
public:
    /// Null when there is no such class, or it is no camera script.
    static BaseCameraScript* New(const Symbol& className, const Symbol& packageName);

    explicit BaseCameraScript(ScriptClass* scriptClass);

    void MarkReferences() override;
    /// The cameras move in every frame, after all else has.
    RunPhase OnThreadStart() override { return RunPhase::PostUpdate; }
    float GetTickInterval() const override { return 0.0f; }

    // The camera that runs, or last ran.
    CamSeq* GetSequence() const { return m_sequence; }
    CamMode GetCamMode() const { return m_mode; }
    /// Zero without a sequence.
    Vec4 GetCameraPosition() const
    {
        return m_sequence ? m_sequence->GetCameraPosition() : g_vecZero;
    }
    Vec4 GetCameraAngles() const { return m_sequence ? m_sequence->GetCameraAngles() : g_vecZero; }
    void CancelCameraBlend();

    // Each starts a camera, and returns the task for the state's thread to wait on.
    ScriptTask* RunChaseCamSeq();
    ScriptTask* RunCheatCamSeq();
    ScriptTask* RunCombatCamSeq();
    ScriptTask* RunFreeCamSeq(Creature* target);
    ScriptTask* RunFreeCamSeqPassive(Creature* target);
    ScriptTask* RunSplineCamSeq();
    ScriptTask* RunCinematicCamSeq();

    /// Under a camera that does not give way, it waits below the top. `force` ends a fight's.
    void PushChasePreset(const Symbol& name, bool forCombat, bool force);
    void PushCombatPreset(const Symbol& name, bool forCombat);
    void PushSplinePreset(const Symbol& name, bool forCombat);
    void PushCinematicPreset(const Symbol& name) { PushPreset({CamMode::Cinematic, name}); }

    void PopChasePreset(const Symbol& name) { PopPreset(CamMode::Chase, name); }
    void PopCombatPreset(const Symbol& name) { PopPreset(CamMode::Combat, name); }
    void PopSplinePreset(const Symbol& name) { PopPreset(CamMode::Spline, name); }
    void PopCinematicPreset(const Symbol& name) { PopPreset(CamMode::Cinematic, name); }
    void PopTopPreset();
    /// Leaves the chase preset "default", and the combat request of that name.
    void PopAllPresets();

    /// "none" for an empty stack.
    Symbol GetTopPresetName() const;
    bool HasFlaggedPreset() const { return m_presets.HasCombatPreset(); }

    // Which preset a fight would be shown with.
    void PushCombatPresetRequest(const Symbol& name, CamMode kind)
    {
        m_requests.Push({kind, name, /*forCombat=*/true});
    }
    void PopCombatPresetRequest(const Symbol& name, CamMode kind);
    void EnterTopCombatPresetRequest();

    /// Pushes or pops the chase preset that is named after the move.
    void NotifyCamera(MovementNotice notice);
    MovementNotice GetLastNotice() const { return m_lastNotice; }

    /// `rate` is in degrees per second. These do nothing without a sequence.
    template <JitterAxis kAxis>
    void StartAxisJitter(int32_t kind, BaseScript* notify, float duration, float fadeStart,
                         float amplitude, float rate)
    {
        StartJitter(kAxis, {kind, duration, fadeStart, amplitude, DegreesToRadians(rate)}, notify);
    }
    void StartNamedJitter(const Symbol& name);
    void StopAllJitter();

    /// Enters the state of a mode. Without a target it passes the script's empty one.
    void GoToMode(CamMode mode, Creature* target, bool hold);

    static inline ScriptEvent<void(const Symbol&)> Send_setchasepreset;
    static inline ScriptEvent<void(const Symbol&)> Send_setcombatpreset;
    static inline ScriptEvent<void(const Symbol&)> Send_setsplinepreset;
    static inline ScriptEvent<void()> Send_poptoppreset;
    static inline ScriptEvent<bool()> Call_canenterchasecam;
    static inline ScriptEvent<bool()> Call_canentercombatcam;
    static inline ScriptEvent<bool()> Call_canentersplinecam;
    static inline ScriptFunction<void()> Call_enterchasecammode;
    static inline ScriptFunction<void()> Call_entercombatcammode;
    static inline ScriptFunction<void()> Call_entersplinecammode;
    static inline ScriptFunction<void()> Call_entercinematiccammode;
    static inline ScriptFunction<void(CamMode, Creature*, bool)> Call_gotocammode;
    static inline ScriptFunction<void(MovementNotice)> Call_notifycamera;

    static inline ScriptMember<SettingsRecord<ChaseCamSettings>> s_chase;
    static inline ScriptMember<SettingsRecord<CheatCamSettings>> s_cheat;
    static inline ScriptMember<SettingsRecord<FreeCamSettings>> s_free;
    static inline ScriptMember<SettingsRecord<SplineCamSettings>> s_splineData;
    static inline ScriptMember<SettingsRecord<CombatCamSettings>> s_combatData;
    static inline ScriptMember<ScriptRef<BaseCameraJitters>> s_jitters;
    static inline ScriptMember<bool> s_asCombatCamera;
    static inline ScriptMember<bool> s_asDebugViewCamera;
    static inline ScriptMember<WeakPtr<Creature>> s_nullTarget;
    static inline ScriptMember<WeakPtr<Creature>> s_cameraTarget;

private:
    ScriptTask* Run(CamSeq* sequence);
    bool IsSequenceExclusive() const { return m_sequence && m_sequence->IsExclusive(); }
    void StartJitter(JitterAxis axis, const JitterChannel& channel, BaseScript* notify);

    void PushPreset(CameraPreset preset);
    void PopPreset(CamMode kind, const Symbol& name);
    void ApplyPresetBelow(CamMode poppedKind);
    bool CanEnter(CamMode kind);
    void Select(const CameraPreset& preset);
    bool HasOpponent();
    void Enter(const CameraPreset& preset);
    void EnterWithoutPreset(CamMode mode);

    ScriptRef<CamSeq> m_sequence;
    CameraPresetStack m_presets;
    CameraPresetStack m_requests;
    CamMode m_mode = CamMode::ParkedFree;
    MovementNotice m_lastNotice = MovementNotice::Still;
};

}  // namespace game
