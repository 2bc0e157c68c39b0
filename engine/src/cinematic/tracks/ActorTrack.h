#pragma once

#include "cinematic/tracks/CinematicTrack.h"
#include "cinematic/tracks/KeyCurves.h"
#include "cinematic/tracks/SoundChannelTrack.h"
#include "cinematic/tracks/TimedCommandList.h"
#include "core/object/WeakPtr.h"
#include "effects/EffectType.h"

namespace qelAnim {
class AnimationInst;
}

namespace qelScene {

struct EffectMedium {
    using Resource = EffectType;
    using Instance = EffectInst;
    using Holder = RefPtr<EffectInst>;

    static bool IsAlive(const EffectInst& effect) { return effect.IsRunning(); }
    static void Stop(EffectInst& effect) { effect.Reset(); }
};

using EffectChannels = Channels<EffectMedium>;

/// Where an actor stands in the world at some time.
struct ActorPose {
    Vec4 position;
    Vec4 rotation;  ///< Euler angles.
    float scale = 1;
};

/// Something that moves along a path and has commands of its own: a camera, a source of sounds and
/// effects, or a double. That is a creature which is spawned for the performance, and which may
/// stand in for one of the level's.
class ActorTrack final : public CinematicTrack, public SoundChannelTrack {
public:
    ~ActorTrack() override;

    void Read(ResourceInput& input, CinematicData& cinematic) override;
    ActorTrack* AsActorTrack() override { return this; }
    SoundChannelTrack* AsSoundChannelTrack() override { return this; }
    bool IsPlaceable() const override { return true; }
    bool IsAnimatable() const override { return true; }
    CreatureFactory* GetCreatureFactory() const override;
    float GetEndTime() const override;
    void Update(CinematicPlayer& player, float from, float to) override;

    /// Undoes the commands: stops its sounds and effects, and empties its queues.
    void Reset();
    /// Also takes the double back to its first sequence.
    void Rewind();

    // The double.

    /// Spawns the double, and hides the creature that it replaces.
    void Bind();
    /// Shows that creature again where the double is, and destroys the double.
    void Unbind();
    /// Null while it is not bound, and without a class.
    Creature* GetDouble() const;
    const Symbol& GetReplacedName() const { return m_replacedName; }
    /// The creature for which the double stands, or last stood; null for none.
    Creature* GetReplaced() const;

    // The pose.

    bool HasPath() const { return !m_path.IsEmpty(); }
    ActorPose EvaluatePose(const CinematicPlayer& player, float time) const;
    /// Puts the double there, if there is one. One that is not to be turned corrects the pose.
    void PoseDouble(ActorPose& pose) const;
    void SetSnapToFloor(bool on) { m_snapToFloor = on; }

    // The double's animation, on its first layer. The double must have one.

    void PlayAnimation(const Symbol& sequence, bool loop);
    /// For when the sequences before it have ended, which one that loops never does.
    void QueueAnimation(const Symbol& sequence, bool loop);
    /// Does nothing until an animation has been played.
    void AdvanceAnimation(float from, float to);

    // Effects.

    EffectChannels& GetEffectChannels() { return m_effectChannels; }
    /// In place of the channel's effect, and where the path is at that time.
    void PlayChannelEffect(const CinematicPlayer& player, int32_t channel, EffectType& type,
                           float time);

private:
    struct QueuedAnimation {
        Symbol sequence;
        bool loop;
    };

    void SpawnDouble();
    void DestroyDouble();
    AnimationInst* GetAnimInst() const;
    bool PlayQueuedAnimation();

    Vec4 GetWorldPosition(const CinematicPlayer& player, float time) const;
    Vec4 GetFacing(const CinematicData& cinematic, const CurvePoint<Vec4>& place, float time) const;
    void PlaceSound(SoundInst& sound, const CinematicPlayer& player, float time) const override;

    Array<TransformKey> m_path{AllocKind::Cinematic};
    Array<ScalarKey> m_rollKeys{AllocKind::Cinematic};  ///< Radians.
    Array<ScalarKey> m_scaleKeys{AllocKind::Cinematic};
    Array<TimedCommandList> m_lists{AllocKind::Cinematic};
    Symbol m_lookAtName;
    Symbol m_replacedName;
    RefPtr<CreatureFactory> m_creatureClass;
    bool m_orient = true;

    /// It is the track's to destroy, unless the level is cleared first.
    WeakPtr<Creature> m_double;
    WeakPtr<Creature> m_replaced;
    bool m_isReplacing = false;
    bool m_animating = false;
    bool m_looping = false;
    bool m_snapToFloor = false;
    SList<QueuedAnimation, AllocKind::Cinematic> m_animQueue;
    EffectChannels m_effectChannels;
};

}  // namespace qelScene
