/*
 * Decides which camera runs, by means of a stack of presets and the script's own rules. Pushing a
 * preset asks the script whether its mode may be entered, has it fill in the settings and then has
 * it enter the mode; popping the top one goes back to what lies below. The Run methods build a
 * CamSeq, make it the current m_sequence and return a task for a script thread to wait on.
 * Movement notices push and pop chase presets by name, while combat requests sit on a second stack
 * until EnterTopCombatPresetRequest tries the top one.
 */
#include "game/app/camera/BaseCameraScript.h"

#include "core/tasks/TimeGroup.h"
#include "game/app/UIBridge.h"
#include "game/app/camera/ChaseCamSeq.h"
#include "game/app/camera/CinematicCamSeq.h"
#include "game/app/camera/CombatCamSeq.h"
#include "game/app/camera/FreeCamSeq.h"
#include "game/app/camera/SplineCamSeq.h"
#include "game/app/state/GameState.h"
#include "scene/Creature.h"
#include "script/ScriptMap.h"
#include "script/binding/BoundDescriptor.h"

namespace game {
namespace {

const Symbol kDefaultPreset = "default"_sym;

// The start of a move pushes the chase preset named here, and EndOf of the same move pops it.
// Moves that are not listed leave the camera alone.
constexpr std::pair<MovementNotice, const char*> kMovementPresets[] = {
    {MovementNotice::Climbing, "climbing"},
    {MovementNotice::Ducking, "ducking"},
    {MovementNotice::EdgeGrab, "edgegrab"},
    {MovementNotice::PullUp, "edgegrab_pullup"},
    {MovementNotice::Falling, "falling"},
    {MovementNotice::Gliding, "gliding"},
    {MovementNotice::Grappling, "grappling"},
    {MovementNotice::Zipline, "zipline"},
    {MovementNotice::Helium, "helium"},
    {MovementNotice::Jumping, "jumping"},
    {MovementNotice::Nitro, "nitro"},
    {MovementNotice::Sliding, "sliding"},
    {MovementNotice::ScurrySpline, "scurry_spline"},
    {MovementNotice::TugOfWar, "tug_of_war"},
    {MovementNotice::Turret, "turret"},
    {MovementNotice::Spin, "spin"},
};

constexpr JitterAxis kJitterAxes[] = {JitterAxis::Vertical, JitterAxis::Side, JitterAxis::Forward};

/// A thread destroys what it has waited on, but a camera must last until the next one has started.
class CamSeqWait final : public ScriptTask {
public:
    explicit CamSeqWait(CamSeq* sequence) : m_sequence(sequence) {}

    // Once Run has made another camera current, this mark may be what still keeps the old one from
    // being collected while a thread waits on it.
    void MarkReferences() override { Grey(m_sequence); }
    bool IsRunning() const override { return m_sequence->IsRunning(); }
    void Abort() override
    {
        // Finalize clears the pointer, so an abort that comes after it has to find nothing to
        // stop.
        if (m_sequence) {
            m_sequence->Abort();
        }
    }
    void Update(float dt) override { m_sequence->Update(dt); }
    /// The camera may be garbage of the same sweep.
    void Finalize() override { m_sequence = nullptr; }

private:
    ScriptRef<CamSeq> m_sequence;
};

}  // namespace

BaseCameraScript* BaseCameraScript::New(const Symbol& className, const Symbol& packageName)
{
    // The cast is unchecked: className has to name a class built on basecamerascript.
    return static_cast<BaseCameraScript*>(
        NewObjectOfType("basecamerascript", kNativePackage, className, packageName));
}

BaseCameraScript::BaseCameraScript(ScriptClass* scriptClass) : BaseScript(scriptClass)
{
    // The script's time follows the camera group, so scaling that group also scales the waits and
    // updates of this script.
    SetTimeScaleGroup(TimeGroups::Get().GetCamera());
}

void BaseCameraScript::MarkReferences()
{
    BaseScript::MarkReferences();
    Grey(m_sequence);
}

void BaseCameraScript::CancelCameraBlend()
{
    if (m_sequence) {
        m_sequence->CancelBlend();
    }
}

void BaseCameraScript::GoToMode(CamMode mode, Creature* target, bool hold)
{
    // Without a target, the script's own nullTarget is passed, so the script receives that in
    // place of a native null.
    Call_gotocammode(*this, mode, target ? target : s_nullTarget.Get(*this).Get(), hold);
}

ScriptTask* BaseCameraScript::Run(CamSeq* sequence)
{
    // The previous sequence is replaced without being aborted; ending it is up to whoever waits on
    // it. Callers that hand state on must read m_sequence before they come here.
    m_sequence = sequence;
    m_mode = sequence->GetMode();
    return new (AllocKind::Camera) CamSeqWait(sequence);
}

ScriptTask* BaseCameraScript::RunChaseCamSeq()
{
    // These are the settings that the script filled in when Select named a preset, so selecting
    // has to come before running.
    const ChaseCamSettings settings = s_chase(*this).Read();
    const CamSeq* previous = m_sequence;
    // There are three ways to begin: a chase camera continues from the previous chase camera,
    // another follow camera hands its state over through TakeOver, and after anything else the new
    // camera starts with at most the heading kept.
    if (previous && previous->IsChase()) {
        return Run(new (AllocKind::Camera)
                       ChaseCamSeq(*this, settings, *static_cast<const ChaseCamSeq*>(previous)));
    }
    // With no previous camera, or an exclusive one, there is no heading worth keeping and this is
    // false.
    const bool keepHeading = previous && !previous->IsExclusive();
    auto* chase = new (AllocKind::Camera) ChaseCamSeq(*this, settings, keepHeading);
    if (previous && previous->IsFollow()) {
        chase->TakeOver(*static_cast<const FollowCamSeq*>(previous));
    }
    return Run(chase);
}

ScriptTask* BaseCameraScript::RunCombatCamSeq()
{
    auto* combat = new (AllocKind::Camera) CombatCamSeq(*this, s_combatData(*this).Read());
    // A follow camera of any kind hands its state on; after other cameras, or none, the combat
    // camera starts afresh.
    if (m_sequence && m_sequence->IsFollow()) {
        combat->TakeOver(static_cast<const FollowCamSeq&>(*m_sequence));
    }
    return Run(combat);
}

ScriptTask* BaseCameraScript::RunCheatCamSeq()
{
    return Run(new (AllocKind::Camera) CheatCamSeq(*this, s_cheat(*this).Read()));
}

ScriptTask* BaseCameraScript::RunFreeCamSeq(Creature* target)
{
    return Run(new (AllocKind::Camera)
                   FreeCamSeq(*this, s_free(*this).Read(), /*ignoresGamePad=*/false, target));
}

ScriptTask* BaseCameraScript::RunFreeCamSeqPassive(Creature* target)
{
    // Differs from RunFreeCamSeq in ignoring the game pad, and in nothing else.
    return Run(new (AllocKind::Camera)
                   FreeCamSeq(*this, s_free(*this).Read(), /*ignoresGamePad=*/true, target));
}

ScriptTask* BaseCameraScript::RunSplineCamSeq()
{
    return Run(new (AllocKind::Camera) SplineCamSeq(*this, s_splineData(*this).Read()));
}

ScriptTask* BaseCameraScript::RunCinematicCamSeq()
{
    return Run(new (AllocKind::Camera) CinematicCamSeq(*this));
}

void BaseCameraScript::PushChasePreset(const Symbol& name, bool forCombat, bool force)
{
    // A chase preset takes over at once when no camera or a chase camera is running, or over a
    // combat camera if forced. In other cases it goes beneath the top preset and shows when that
    // one is popped: a jump during a fight leaves the combat camera in place.
    const bool givesWay = !m_sequence || m_sequence->IsChase() || (m_sequence->IsCombat() && force);
    if (givesWay) {
        PushPreset({CamMode::Chase, name, forCombat});
    } else {
        m_presets.SlideUnderTop({CamMode::Chase, name, forCombat});
    }
}

void BaseCameraScript::PushCombatPreset(const Symbol& name, bool forCombat)
{
    // While an exclusive sequence runs, the preset is dropped, not kept for later.
    if (!IsSequenceExclusive()) {
        PushPreset({CamMode::Combat, name, forCombat});
    }
}

void BaseCameraScript::PushSplinePreset(const Symbol& name, bool forCombat)
{
    if (!IsSequenceExclusive()) {
        PushPreset({CamMode::Spline, name, forCombat});
    }
}

/// By value, since the script may change the stacks.
void BaseCameraScript::PushPreset(CameraPreset preset)
{
    switch (preset.kind) {
    case CamMode::Chase:
    case CamMode::Spline:
    case CamMode::Cinematic:
        // A refusal by the script drops the preset. Otherwise it is pushed before the script is
        // called, so that script code already sees it on top.
        if (CanEnter(preset.kind)) {
            m_presets.Push(preset);
            Select(preset);
            Enter(preset);
        }
        break;
    case CamMode::Combat:
        if (CanEnter(preset.kind)) {
            // Selecting comes before the test because HasOpponent reads fixedEnemy from the
            // settings that this fills in. With no opponent the preset is neither pushed nor
            // entered, though the script's combat settings have changed by then.
            Select(preset);
            if (HasOpponent()) {
                m_presets.Push(preset);
                Enter(preset);
            }
        }
        break;
    default:
        // The remaining modes have no presets: they are entered directly and leave the stack as it
        // is.
        EnterWithoutPreset(preset.kind);
    }
}

void BaseCameraScript::PopPreset(CamMode kind, const Symbol& name)
{
    if (!m_presets.CanPop()) {
        return;
    }
    // This has to be read before the removal. With default, jumping and gliding on the stack,
    // popping jumping changes nothing on screen, while popping gliding brings jumping back.
    const bool wasOnTop = m_presets.GetTop().Is(kind, name);
    m_presets.Remove(kind, name);
    if (wasOnTop) {
        ApplyPresetBelow(kind);
    }
}

/// The presets of fights that are over are dropped on the way down.
void BaseCameraScript::ApplyPresetBelow(CamMode poppedKind)
{
    for (; !m_presets.IsEmpty(); m_presets.PopTop()) {
        const CameraPreset top = m_presets.GetTop();
        // A cinematic preset stays on the stack without being entered again; the mode of the
        // popped preset is entered in its place.
        if (top.kind == CamMode::Cinematic) {
            EnterWithoutPreset(poppedKind);
            return;
        }
        Select(top);
        if (top.kind != CamMode::Combat || HasOpponent()) {
            // During an exclusive sequence the settings are selected but the mode is not entered.
            if (!IsSequenceExclusive()) {
                Enter(top);
            }
            return;
        }
        // Reached for a combat preset without an opponent. It is dropped if the camera last
        // entered was marked as one for combat; otherwise it stays on the stack and the current
        // camera goes on. With chase default below it, dropping it leads to default being selected
        // and entered on the next round.
        if (!s_asCombatCamera.Get(*this)) {
            return;
        }
    }
    // The script chooses the default preset out of combat.
    s_asCombatCamera.Set(*this, false);
    // The fallback is entered without being pushed, so the stack stays empty and GetTopPresetName
    // answers "none".
    const CameraPreset fallback = {CamMode::Chase, kDefaultPreset};
    Select(fallback);
    Enter(fallback);
}

bool BaseCameraScript::CanEnter(CamMode kind)
{
    switch (kind) {
    case CamMode::Chase:
        return Call_canenterchasecam(*this);
    case CamMode::Combat:
        return Call_canentercombatcam(*this);
    case CamMode::Spline:
        return Call_canentersplinecam(*this);
    default:
        // Cinematics come this way; the script is not asked about them.
        return true;
    }
}

/// Has the script fill its settings from the preset.
void BaseCameraScript::Select(const CameraPreset& preset)
{
    // A cinematic preset has no settings to fill in, so nothing is sent for it.
    if (preset.kind == CamMode::Chase) {
        Send_setchasepreset(*this, preset.name);
    } else if (preset.kind == CamMode::Combat) {
        Send_setcombatpreset(*this, preset.name);
    } else if (preset.kind == CamMode::Spline) {
        Send_setsplinepreset(*this, preset.name);
    }
}

/// For the combat preset that was selected last.
bool BaseCameraScript::HasOpponent()
{
    // Refreshed first, so that the answer does not rest on a list from earlier in the fight. A
    // fixed enemy in the settings counts as an opponent even when the list is empty.
    GameState::RefreshCombatants();
    return !GameState::GetCombatants().IsEmpty() || s_combatData(*this).Read().fixedEnemy;
}

void BaseCameraScript::Enter(const CameraPreset& preset)
{
    // Set before the mode is entered, so that the script can read it there; ApplyPresetBelow
    // relies on it later.
    s_asCombatCamera.Set(*this, preset.forCombat);
    switch (preset.kind) {
    case CamMode::Chase:
        return Call_enterchasecammode(*this);
    case CamMode::Combat:
        return Call_entercombatcammode(*this);
    case CamMode::Spline:
        return Call_entersplinecammode(*this);
    default:
        // Only a cinematic preset gets this far, as PushPreset sends the modes without presets
        // elsewhere.
        return Call_entercinematiccammode(*this);
    }
}

void BaseCameraScript::EnterWithoutPreset(CamMode mode)
{
    s_asCombatCamera.Set(*this, false);
    GoToMode(mode, nullptr, /*hold=*/false);
}

void BaseCameraScript::PopTopPreset()
{
    if (m_presets.CanPop()) {
        // A copy, because PopPreset removes the entry while still using the name it was given.
        const CameraPreset top = m_presets.GetTop();
        PopPreset(top.kind, top.name);
    }
}

void BaseCameraScript::PopAllPresets()
{
    m_presets.Clear();
    // Cleared before the push, so that the new chase camera finds no predecessor and takes over
    // neither heading nor state.
    m_sequence = nullptr;
    PushPreset({CamMode::Chase, kDefaultPreset});
    m_requests.Clear();
    // One default combat request is left on the second stack, ready for
    // EnterTopCombatPresetRequest.
    PushCombatPresetRequest(kDefaultPreset, CamMode::Combat);
}

Symbol BaseCameraScript::GetTopPresetName() const
{
    return m_presets.IsEmpty() ? "none"_sym : m_presets.GetTop().name;
}

void BaseCameraScript::PopCombatPresetRequest(const Symbol& name, CamMode kind)
{
    // Unlike PopPreset, this enters no camera, even when the top request goes.
    if (m_requests.CanPop()) {
        m_requests.Remove(kind, name);
    }
}

void BaseCameraScript::EnterTopCombatPresetRequest()
{
    // Nothing is tried while the letterbox is up. The request stays on its stack afterwards, so it
    // can be tried again if PushPreset turns it down, but the context action has been cleared by
    // then in either case.
    if (!m_requests.IsEmpty() && !IsLetterboxActive()) {
        const CameraPreset request = m_requests.GetTop();
        GameState::ClearContextAction();
        PushPreset(request);
    }
}

void BaseCameraScript::NotifyCamera(MovementNotice notice)
{
    // Stores the notice and compares it with the one before, so repeating Jumping pushes its
    // preset once. Just the latest notice is remembered: Jumping, Gliding, Jumping pushes the
    // jumping preset twice.
    if (notice == std::exchange(m_lastNotice, notice)) {
        return;
    }
    for (const auto& [move, presetName] : kMovementPresets) {
        if (notice == move) {
            // The names are string literals, which last as long as the program, so the symbol need
            // not copy them.
            PushChasePreset(Symbol(presetName, /*copy=*/false), /*forCombat=*/false,
                            /*force=*/false);
        } else if (notice == EndOf(move)) {
            PopChasePreset(Symbol(presetName, /*copy=*/false));
        }
    }
}

void BaseCameraScript::StartJitter(JitterAxis axis, const JitterChannel& channel,
                                   BaseScript* notify)
{
    // The jitter belongs to the current sequence; with none, the request is dropped and notify is
    // not passed on.
    if (m_sequence) {
        m_sequence->StartJitter(axis, channel, notify);
    }
}

void BaseCameraScript::StartNamedJitter(const Symbol& name)
{
    const BaseCameraJitters* table = s_jitters.Get(*this);
    const ScriptMap* jitters = table ? BaseCameraJitters::s_jitters.Get(*table).Get() : nullptr;
    // A missing table, map or entry ends up as an empty record, which the test below turns away
    // just like a disabled one.
    const JitterRecord jitter = JitterRecord::At(jitters ? jitters->Find(name) : nullptr);
    if (!jitter || !jitter[JitterRecord::enabled]) {
        return;
    }
    for (const JitterAxis axis : kJitterAxes) {
        // The axis value serves as the index, so the channels have to stand in the order of the
        // JitterAxis values. The kind is shared by the three axes; the other numbers belong to the
        // channel. Rates are stored in degrees: 180 becomes about 3.14 radians.
        const JitterRecord::Channel& fields = JitterRecord::channels[static_cast<size_t>(axis)];
        StartJitter(axis,
                    {jitter[JitterRecord::kind], jitter[fields.duration], jitter[fields.fadeStart],
                     jitter[fields.amplitude], DegreesToRadians(jitter[fields.rate])},
                    this);
    }
}

void BaseCameraScript::StopAllJitter()
{
    for (const JitterAxis axis : kJitterAxes) {
        // There is no separate stop: an empty channel takes the place of the running one, with
        // nobody to notify.
        StartJitter(axis, {}, nullptr);
    }
}

}  // namespace game
