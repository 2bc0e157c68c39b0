/*
 * Carries out the commands that need no actor: camera choice, script events, light, full-screen
 * effects, debug text and the game's time scale. Several of them just hand their parameters to a
 * global system, and only while the cinematic is running. The camera is set in every mode, while
 * script events and the end of a full-screen effect also take place when skipping. A change of
 * time scale that has a duration runs on its own thread, which watches the player and ends with
 * it.
 */
#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/commands/EngineCommands.h"
#include "core/log/DebugDraw.h"
#include "core/tasks/TimeGroup.h"
#include "render/screen/FSFXEffects.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/lighting/LightModulation.h"
#include "scene/script/CreatureScript.h"

namespace qelScene {
namespace {

Creature* FindNamedCreature(const Symbol& name)
{
    // An empty name gives null without a search.
    return name ? FindCreatureByName(name.ToString()) : nullptr;
}

class CameraSelectCommand final : public BasicCommand<CameraSelectCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_camera); }
    // Set in every mode, so after a skip the camera is the last one chosen on the way.
    void Execute(const CommandCue& cue) const override { cue.player.SetCameraName(m_camera); }

    Symbol m_camera;
};

/// The creature's script decides what the number means.
class ScriptEventCommand final : public BasicCommand<ScriptEventCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_creature, m_event); }

    void Execute(const CommandCue& cue) const override
    {
        // Skipping still sends the event, with a flag that tells the script so. It is withheld
        // only after an earlier command has stopped the player.
        if (cue.mode == CommandMode::NotRunning) {
            return;
        }
        if (CreatureScript* script = CreatureScript::Of(FindNamedCreature(m_creature))) {
            CreatureScript::Send_oncinematicevent(*script, m_event,
                                                  cue.mode == CommandMode::Skipping);
        }
    }

    Symbol m_creature;
    int32_t m_event = 0;
};

class LightModAnimCommand final : public BasicCommand<LightModAnimCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_from, m_to, m_duration);
    }

    void Execute(const CommandCue& cue) const override
    {
        // Skipping leaves the light as it is, since the animation would take time.
        if (cue.IsRunning()) {
            NTLighting::AnimateGlobalLightModulation(m_from, m_to, m_duration);
        }
    }

    Vec4 m_from{1, 1, 1, 1};
    Vec4 m_to{0.5f, 0.5f, 0.5f, 1};
    float m_duration = 4;
};

class FSFXStopCommand final : public BasicCommand<FSFXStopCommand> {
    void Execute(const CommandCue& cue) const override
    {
        // The commands that start an effect act only while running, but this one also acts on a
        // skip: an effect that began before the skip still has to end.
        if (cue.mode != CommandMode::NotRunning) {
            SetActiveFSFX(nullptr);
        }
    }
};

class FSFXFadeIllusionCommand final : public BasicCommand<FSFXFadeIllusionCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        auto& p = m_params;
        // The order of this list is the order of the values in the input, so it cannot change
        // without changing the data.
        ReadFields(input, p.duration, p.amplitude, p.waveNumber, p.speed);
    }

    void Execute(const CommandCue& cue) const override
    {
        if (cue.IsRunning()) {
            StartFSFXFadeIllusion(m_params);
        }
    }

    FSFXFadeIllusionParams m_params{.duration = 1, .amplitude = 0.2f, .waveNumber = 1, .speed = 1};
};

class FSFXImpulseCommand final : public BasicCommand<FSFXImpulseCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        auto& p = m_params;
        // The target's name comes first. All the parameters are read, so the defaults below hold
        // only until then.
        ReadFields(input, m_target, p.bone, p.amplitude, p.speed, p.width, p.waveNumber, p.alpha,
                   p.brightness);
    }

    void Execute(const CommandCue& cue) const override
    {
        if (cue.IsRunning()) {
            StartFSFXImpulse(FindNamedCreature(m_target), m_params);
        }
    }

    Symbol m_target;
    // Members that are not named here keep the defaults of FSFXImpulseParams, or are zero if it
    // gives none.
    FSFXImpulseParams m_params{
        .amplitude = 0.01f, .speed = 3.1f, .width = 0.15f, .waveNumber = 2.5f};
};

class FSFXDistortCommand final : public BasicCommand<FSFXDistortCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        auto& p = m_params;
        ReadFields(input, m_target, p.bone, p.mode, p.amplitude, p.waveNumber, p.radius, p.speed,
                   p.alpha, p.brightness);
    }

    void Execute(const CommandCue& cue) const override
    {
        if (cue.IsRunning()) {
            StartFSFXDistort(FindNamedCreature(m_target), m_params);
        }
    }

    Symbol m_target;
    FSFXDistortParams m_params{.amplitude = 0.01f, .waveNumber = 60, .radius = 1, .speed = 30};
};

class DebugPrintCommand final : public BasicCommand<DebugPrintCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_position, m_text); }

    void Execute(const CommandCue& cue) const override
    {
        if (cue.IsRunning()) {
            // The text is an argument and not the format, so percent signs in it are printed as
            // they stand.
            DebugPrint3D(m_position, "%s", m_text.GetText());
        }
    }

    Vec4 m_position{1, 1, 1, 1};
    Symbol m_text;
};

/// Moves the game's time scale at a steady rate, in real time, while the player runs.
class TimeScaleThread final : public Thread {
public:
    // The rate is fixed from the scale at this moment: from 1 to 0.5 in 2 seconds gives -0.25 per
    // second. TimeScaleCommand makes a thread only for a duration above zero.
    TimeScaleThread(CinematicPlayer& player, float target, float duration)
        : m_player(&player),
          m_remaining(duration),
          m_target(target),
          m_rate(SafeDivide(target - TimeGroups::Get().GetGame().GetLocalScale(), duration))
    {
    }

private:
    bool Update(float dt) override
    {
        // The player is held weakly because the thread may outlive it. If the player goes or stops
        // midway, the thread ends without setting the target.
        if (!m_player || !m_player->IsRunning()) {
            Stop();
            return false;
        }
        TimeGroup& game = TimeGroups::Get().GetGame();
        m_remaining -= dt;
        if (m_remaining > 0) {
            // Adds to the current scale, so a change made elsewhere in the meantime shifts the
            // course. With a rate of -0.25 and a dt of 0.1, a scale of 1 becomes 0.975.
            game.SetScale(game.GetLocalScale() + m_rate * dt);
        } else {
            // Sets the target itself, which removes the rounding of the steps and any such shift.
            game.SetScale(m_target);
            Stop();
        }
        return false;
    }

    WeakPtr<CinematicPlayer> m_player;
    float m_remaining;
    float m_target;
    float m_rate;
};

class TimeScaleCommand final : public BasicCommand<TimeScaleCommand> {
    /// The cinematic runs on this time too, and would all but stand still.
    static constexpr float kSlowestScale = 0.1f;

    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_scale, m_duration); }

    void Execute(const CommandCue& cue) const override
    {
        // A scale that is too low is ignored and not raised to the limit: 0.05 does nothing, 0.1
        // is set. Skipping leaves the time scale alone.
        if (!cue.IsRunning() || m_scale < kSlowestScale) {
            return;
        }
        // Without a duration there is nothing to spread out, and the scale is set directly.
        if (m_duration > 0) {
            MakeRef<TimeScaleThread>(AllocKind::QelThread, cue.player, m_scale, m_duration)
                ->Start();
        } else {
            TimeGroups::Get().GetGame().SetScale(m_scale);
        }
    }

    float m_scale = 1;
    float m_duration = 0;
};

}  // namespace

void RegisterGlobalCommands(CinematicManager& manager)
{
    using enum CommandKind;
    manager.AddCommandFactory<CameraSelectCommand>("cameraselect"_sym, Director);
    manager.AddCommandFactory<ScriptEventCommand>("scriptevent"_sym, Global);
    manager.AddCommandFactory<LightModAnimCommand>("lightmodanim"_sym, Global);
    manager.AddCommandFactory<FSFXStopCommand>("FSFXstop"_sym, Global);
    manager.AddCommandFactory<FSFXFadeIllusionCommand>("FSFXfadeillusion"_sym, Global);
    manager.AddCommandFactory<FSFXImpulseCommand>("FSFXimpuse"_sym, Global);  // So files spell it.
    manager.AddCommandFactory<FSFXDistortCommand>("FSFXdistort"_sym, Global);
    manager.AddCommandFactory<DebugPrintCommand>("debugprint"_sym, Global);
    manager.AddCommandFactory<TimeScaleCommand>("timescale"_sym, Global);
}

}  // namespace qelScene
