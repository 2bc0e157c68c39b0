/*
 * Carries out the commands that change an actor's double: its animation, floor snapping,
 * visibility, head tracking, colour and mouth. RegisterActorCommands ties each class to the name
 * by which its factory makes it; the parameters are read into members once, and Execute, which is
 * const, acts only through the cue's track, double and player. Apart from floor snapping, which
 * belongs to the track, nothing happens without a double. Colour and mouth commands act only while
 * the cinematic is running, the others also when it is skipped. A colour fade runs on a thread
 * linked to the player.
 */
#include "anim/AnimationInst.h"
#include "anim/filter/LipSyncFilter.h"
#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/commands/EngineCommands.h"
#include "cinematic/tracks/ActorTrack.h"
#include "cinematic/tracks/CommandTracks.h"
#include "qelSound/types/LipStreamSound.h"
#include "scene/Creature.h"
#include "scene/components/BoneTracker.h"

namespace qelScene {
namespace {

// kLoops reaches the track together with the sequence and decides whether the queue gets its turn
// when the clip ends.
template <bool kLoops>
class AnimCommand final : public BasicCommand<AnimCommand<kLoops>> {
    void ReadParameters(ResourceInput& input) override
    {
        // The base class depends on a template parameter, so ReadFields is found only through
        // this->.
        this->ReadFields(input, m_sequence, m_now);
    }

    void Execute(const CommandCue& cue) const override
    {
        const Creature* creature = cue.GetDouble();
        // PlayAnimation uses the animation instance unchecked, so a double without one has to be
        // turned away here.
        if (!m_sequence || !creature || !creature->GetAnimInst()) {
            return;
        }
        if (m_now) {
            cue.GetActor()->PlayAnimation(m_sequence, kLoops);
        } else {
            // AdvanceAnimation takes from the queue only when a sequence that does not loop has
            // ended, so behind a looping one this keeps waiting.
            cue.GetActor()->QueueAnimation(m_sequence, kLoops);
        }
    }

    Symbol m_sequence;
    bool m_now = true;
};

using AnimLoopCommand = AnimCommand<true>;
using AnimOnceCommand = AnimCommand<false>;

class FloorCommand final : public BasicCommand<FloorCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_on); }

    void Execute(const CommandCue& cue) const override
    {
        if (ActorTrack* actor = cue.GetActor()) {
            // Only sets a flag, which EvaluatePose reads for each pose. It needs no double, and
            // holds until the next floor command or a Reset.
            actor->SetSnapToFloor(m_on);
        }
    }

    bool m_on = true;
};

class HideCommand final : public BasicCommand<HideCommand> {
    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_on); }

    void Execute(const CommandCue& cue) const override
    {
        if (Creature* creature = cue.GetDouble()) {
            // The mode is not checked: a skipped cinematic has to reach the same visibility as one
            // that is watched.
            creature->SetHidden(m_on);
        }
    }

    bool m_on = true;
};

/// Turns the double's head towards a bone of another actor's; no target lets it turn back.
class HeadTrackCommand final : public BasicCommand<HeadTrackCommand> {
    static constexpr ComponentKind kComponent = ComponentKind::LastBoneTracker;

    // Every rig that speaks in a cinematic has its head and neck here.
    static constexpr int kLayer = 4;
    // Bones and weights go together by index: bone 18 has 0.85, bone 11 has 0.75.
    static constexpr int32_t kBones[] = {18, 11};
    static constexpr float kWeights[] = {0.85f, 0.75f};
    static constexpr int kTrackedMask = 9;
    static constexpr int kUntrackedMask = 255;
    // In radians, unlike the speed below: 45, 45 and 65 degrees in x, y and z. The negated vector
    // serves as the lower limit, so the range is the same to either side.
    static constexpr Vec4 kLimits{kPi / 4, kPi / 4, DegreesToRadians(65)};
    static constexpr float kDegreesPerSecond = 1500;

    static BoneTracker& GetTracker(Creature& creature)
    {
        // Made on first use and then kept by the creature, so later commands steer the same
        // tracker.
        if (!creature.GetComponent(kComponent)) {
            auto tracker = MakeComponent<BoneTracker>();
            tracker->Create(&creature, kLayer, kBones, kWeights, kTrackedMask, kUntrackedMask);
            for (const int32_t bone : kBones) {
                tracker->LimitRotation(bone, -kLimits, kLimits);
            }
            tracker->SetMaxSpeed(kDegreesPerSecond);
            creature.SetComponent(kComponent, std::move(tracker));
        }
        // The local pointer was moved from, and an existing tracker never had one, so both cases
        // fetch it from the creature.
        return *creature.GetComponent<BoneTracker>(kComponent);
    }

    void ReadParameters(ResourceInput& input) override { ReadFields(input, m_target, m_bone); }

    void Execute(const CommandCue& cue) const override
    {
        Creature* creature = cue.GetDouble();
        if (!creature) {
            return;
        }
        if (!m_target) {
            // Does not go through GetTracker, which would create a tracker just to stop it.
            if (auto* tracker = creature->GetComponent<BoneTracker>(kComponent)) {
                tracker->Stop();
            }
            return;
        }
        // The target is the name of an actor track, not of a creature. If the track or its double
        // is missing, a tracker that is already at work is left as it is.
        const ActorTrack* target = cue.player.GetData().FindActorTrack(m_target);
        if (target && target->GetDouble()) {
            GetTracker(*creature).TrackCreature(target->GetDouble(), m_bone);
        }
    }

    Symbol m_target;
    int32_t m_bone = 0;
};

/// False when the creature is gone, or has nothing to colour.
bool Tint(Creature* creature, const Vec4& rgba)
{
    RenderObject* object = creature ? creature->GetModelInst().GetRenderObject(0) : nullptr;
    if (object) {
        // SetColour takes alpha ahead of the other three, hence w first.
        object->SetColour(RenderObject::kAllTracks, 0, rgba.w, rgba.x, rgba.y, rgba.z);
    }
    return object != nullptr;
}

/// Fades a double from colour to colour, in real time, whenever the player it is linked to runs.
class ModulateThread final : public Thread {
public:
    // The rate is the change per second: alpha from 1 to 0.5 in 2 seconds gives -0.25. With a
    // duration of zero the first Update arrives at once and does not use the rate.
    ModulateThread(Creature& creature, const Vec4& from, const Vec4& to, float duration)
        : m_creature(&creature),
          m_current(from),
          m_target(to),
          m_rate((to - from) * SafeDivide(1, duration)),
          m_remaining(duration)
    {
    }

private:
    RunPhase OnStart(StartMode) override { return RunPhase::OnDemand; }
    // Once the link to the player goes, the fade ends and leaves the colour that it has reached.
    void OnUnlink(Thread&) override { Stop(); }

    bool Update(float dt) override
    {
        // The last step takes the target itself, so neither rounding nor a long frame can miss it:
        // with 0.01 s remaining and a dt of 0.016 the colour becomes exactly m_target.
        const bool arrives = m_remaining <= dt;
        m_remaining -= dt;
        m_current = arrives ? m_target : m_current + m_rate * dt;
        // Tint stands first in the condition, so the colour of the arriving step is applied too
        // before the thread stops.
        if (!Tint(m_creature, m_current) || arrives) {
            Stop();
        }
        return false;
    }

    // Weak, so that a fade does not keep alive a double that its track has destroyed.
    WeakPtr<Creature> m_creature;
    Vec4 m_current;
    Vec4 m_target;
    Vec4 m_rate;
    float m_remaining;
};

class ModulateCommand final : public BasicCommand<ModulateCommand> {
    /// Up to this time the command gives the double the colour that it starts out with.
    static constexpr float kVeryStart = 0.01f;

    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_from, m_to, m_duration);
    }

    void Execute(const CommandCue& cue) const override
    {
        Creature* creature = cue.GetDouble();
        if (!cue.IsRunning() || !creature) {
            return;
        }
        // A command at 0.01 s or earlier sets m_to at once and uses neither m_from nor m_duration;
        // one at 0.5 s fades.
        if (cue.time <= kVeryStart) {
            Tint(creature, m_to);
            return;
        }
        const auto fade =
            MakeRef<ModulateThread>(AllocKind::QelThread, *creature, m_from, m_to, m_duration);
        // Linked before it starts, because the thread runs on demand along with the player.
        fade->Link(cue.player);
        fade->Start();
    }

    Vec4 m_from{1, 1, 1, 1};
    Vec4 m_to{1, 1, 1, 0.5f};
    float m_duration = 2;
};

/// Has the double's mouth follow the line on a sound channel; without one it shuts.
class LipSyncCommand final : public BasicCommand<LipSyncCommand> {
    static constexpr int kMouthLayer = 9;

    void ReadParameters(ResourceInput& input) override
    {
        ReadFields(input, m_fromCommandTrack, m_channel, m_lipChannel);
    }

    LipStreamSoundInst* FindLine(const CommandCue& cue) const
    {
        // GetActor cannot be null here: Execute has already found a double, and only an actor
        // track has one.
        SoundChannels& channels = m_fromCommandTrack
                                      ? cue.player.GetData().GetCommandTrack().GetSoundChannels()
                                      : cue.GetActor()->GetSoundChannels();
        SoundInst* sound = channels.Get(m_channel);
        // A sound of another kind counts as no line, so it shuts the mouth as well.
        return sound ? sound->AsLipStreamInst() : nullptr;
    }

    void Execute(const CommandCue& cue) const override
    {
        Creature* creature = cue.GetDouble();
        AnimationInst* animation = creature ? creature->GetAnimInst() : nullptr;
        if (!cue.IsRunning() || !animation) {
            return;
        }
        LipStreamSoundInst* line = FindLine(cue);
        if (!line) {
            animation->PlaySequence(AnimationInst::kStopLayer, creature, kMouthLayer);
        } else if (animation->PlaySequenceByName("lipsync"_sym, creature, kMouthLayer)) {
            // The filter is given only the layer and the mask of its clip, so the line and its lip
            // channel go into globals before the filter is made.
            SetLipSyncGlobals({line, m_lipChannel});
            AnimLayerPlayer& layer = animation->GetLayer(kMouthLayer);
            animation->SetLayerFilter(
                MakeRef<LipSyncFilter>(AllocKind::AnimationInst, layer, layer.GetClip().mask),
                kMouthLayer);
        }
    }

    bool m_fromCommandTrack = true;
    int32_t m_channel = 0;
    int32_t m_lipChannel = 0;
};

}  // namespace

void RegisterActorCommands(CinematicManager& manager)
{
    using enum CommandKind;
    manager.AddCommandFactory<AnimLoopCommand>("animloop"_sym, Actor);
    manager.AddCommandFactory<AnimOnceCommand>("animonce"_sym, Actor);
    manager.AddCommandFactory<FloorCommand>("floor"_sym, Actor);
    manager.AddCommandFactory<HideCommand>("hide"_sym, Actor);
    manager.AddCommandFactory<HeadTrackCommand>("headtrack"_sym, Actor);
    manager.AddCommandFactory<ModulateCommand>("modulate"_sym, Actor);
    manager.AddCommandFactory<LipSyncCommand>("lipsync"_sym, Actor);
}

}  // namespace qelScene
