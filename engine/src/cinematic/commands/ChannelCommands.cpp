/*
 * Plays, stops, ramps and clears the sounds and particle effects on a track's channels, and fades
 * whole sound groups. The play commands look up their resource while the cinematic is read; when
 * executed they ask the channel with Request, and the track starts the sound or effect if the
 * answer is yes. An effect that has to wait is started later by ActorTrack::Update. Commands for
 * channel sounds go through GetAudibleTrack and so act only while the cinematic is running,
 * whereas a group fade takes effect in every mode.
 */
#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/commands/EngineCommands.h"
#include "cinematic/tracks/ActorTrack.h"
#include "effects/ParticleManager.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundManager.h"
#include "qelSound/SoundRamp.h"

namespace qelScene {
namespace {

class EffectPlayCommand final : public BasicCommand<EffectPlayCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_channel, m_effectName, m_now);
    }

    void Resolve(CinematicData&, CinematicTrack&) override
    {
        // An empty name leaves m_effect null, and Execute then does nothing.
        if (m_effectName) {
            m_effect = ParticleManager::Get().FindParticleEffect(m_effectName);
        }
    }

    void Execute(const CommandCue& cue) const override
    {
        // Also due when an earlier command of this update has stopped the player, provided that
        // its clock is not at zero: stopped at 3.5 s the effect still starts, stopped at 0 it does
        // not. When skipping it is not due.
        const bool isDue =
            cue.IsRunning() || (cue.mode == CommandMode::NotRunning && cue.player.GetTime() != 0);
        ActorTrack* actor = cue.GetActor();
        // Request comes last because it can leave the effect waiting on the channel; true means
        // that it is to start now.
        if (isDue && actor && m_effect && IsChannel(m_channel) &&
            actor->GetEffectChannels().Request(m_channel, *m_effect, m_now)) {
            actor->PlayChannelEffect(cue.player, m_channel, *m_effect, cue.time);
        }
    }

    int32_t m_channel = 0;
    Symbol m_effectName;
    bool m_now = true;
    RefPtr<EffectType> m_effect;
};

/// The particles live on, and the channel is busy until they are gone.
class EffectStopCommand final : public BasicCommand<EffectStopCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_channel); }

    void Execute(const CommandCue& cue) const override
    {
        if (!cue.GetActor()) {
            return;
        }
        EffectChannels& channels = cue.GetActor()->GetEffectChannels();
        // Effects that still wait are dropped only by a stop with a negative channel, which covers
        // them all; a stop of one channel leaves them waiting.
        if (m_channel < 0) {
            channels.DropPending(kAllChannels);
        }
        // The mode is not checked, so emission ends in a skipped cinematic too.
        channels.ForEach(m_channel, [](int32_t, EffectInst& effect) { effect.SetEmitting(false); });
    }

    int32_t m_channel = 0;
};

/// Null unless the command's track has sound channels, and the cinematic is being heard.
SoundChannelTrack* GetAudibleTrack(const CommandCue& cue)
{
    return cue.IsRunning() ? cue.track.AsSoundChannelTrack() : nullptr;
}

class SoundPlayCommand final : public BasicCommand<SoundPlayCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_channel, m_soundName, m_now);
    }

    void Resolve(CinematicData&, CinematicTrack&) override
    {
        if (m_soundName) {
            m_sound = SoundManager::Get().FindSound(m_soundName);
        }
    }

    void Execute(const CommandCue& cue) const override
    {
        SoundChannelTrack* track = GetAudibleTrack(cue);
        // The channel number is checked before Request uses it, and Request again comes last.
        if (track && m_sound && IsChannel(m_channel) &&
            track->GetSoundChannels().Request(m_channel, *m_sound, m_now)) {
            // Passes on the time of the command's list, which the player's clock is already
            // slightly past.
            track->PlayChannelSound(cue.player, m_channel, *m_sound, cue.time);
        }
    }

    int32_t m_channel = 0;
    Symbol m_soundName;
    bool m_now = true;
    RefPtr<SoundDef> m_sound;
};

/// At once, unless it is given time.
void RampSound(SoundNode& node, SoundParamCode parameter, float target, float seconds)
{
    // A time of zero or less sets the value directly. Otherwise the ramp is an object of its own,
    // and the command, which is const, keeps nothing of it.
    if (seconds > 0) {
        MakeRef<SoundRamp>(AllocKind::SoundInst, node, parameter, seconds, target)->Start();
    } else {
        SetSoundParameter(node, parameter, target);
    }
}

// One class serves pitch and volume; the template argument picks the parameter. With the default
// values, target 1 and duration 0, it jumps straight to 1.
template <SoundParamCode kParameter>
class SoundRampCommand final : public BasicCommand<SoundRampCommand<kParameter>> {
    void ReadParameters(ResourceInput& input) override
    {
        this->ReadFields(input, m_channel, m_target, m_duration);
    }

    void Execute(const CommandCue& cue) const override
    {
        SoundChannelTrack* track = GetAudibleTrack(cue);
        // An empty channel is passed over, and a sound that starts on it later is not affected.
        if (SoundInst* sound = track ? track->GetSoundChannels().Get(m_channel) : nullptr) {
            RampSound(*sound, kParameter, m_target, m_duration);
        }
    }

    int32_t m_channel = 0;
    float m_target = 1;
    float m_duration = 0;
};

using SoundPitchCommand = SoundRampCommand<SoundParamCode::Pitch>;
using SoundFadeCommand = SoundRampCommand<SoundParamCode::Volume>;

/// The volume outlasts the cinematic, so one that is skipped sets it too.
class SoundGroupFadeCommand final : public BasicCommand<SoundGroupFadeCommand> {
    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_group, m_target, m_duration);
    }

    void Execute(const CommandCue& cue) const override
    {
        if (SoundGroup* group = SoundManager::Get().FindGroup(m_group)) {
            // A fade of 2 s is a ramp while the cinematic is running. In the other two modes the
            // time becomes 0, and RampSound sets the target volume at once.
            RampSound(*group, SoundParamCode::Volume, m_target, cue.IsRunning() ? m_duration : 0);
        }
    }

    Symbol m_group = SoundManager::kMusicGroup;
    float m_target = 1;
    float m_duration = 0;
};

class SoundClearCommand final : public BasicCommand<SoundClearCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_channel); }

    void Execute(const CommandCue& cue) const override
    {
        if (SoundChannelTrack* track = GetAudibleTrack(cue)) {
            track->GetSoundChannels().Clear(m_channel);
        }
    }

    // The default is all channels here, but channel 0 in the other commands.
    int32_t m_channel = kAllChannels;
};

}  // namespace

void RegisterChannelCommands(CinematicManager& manager)
{
    using enum CommandKind;
    // Effects need the effect channels of an actor; the sound commands also work on the channels
    // of the command track.
    manager.AddCommandFactory<EffectPlayCommand>("effectplay"_sym, Actor);
    manager.AddCommandFactory<EffectStopCommand>("effectstop"_sym, Actor);
    manager.AddCommandFactory<SoundPlayCommand>("soundplay"_sym, Sound);
    manager.AddCommandFactory<SoundPitchCommand>("soundpitch"_sym, Sound);
    manager.AddCommandFactory<SoundFadeCommand>("soundfade"_sym, Sound);
    manager.AddCommandFactory<SoundGroupFadeCommand>("soundgroupfade"_sym, Global);
    manager.AddCommandFactory<SoundClearCommand>("soundclear"_sym, Sound);
}

}  // namespace qelScene
