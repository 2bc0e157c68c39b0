#pragma once

#include "anim/graph/AnimGraph.h"
#include "anim/reel/ReelCursor.h"

#include <optional>

namespace qelAnim {

/// Runs a definition's graph on one layer of an instance: enters states, plays their sequences clip
/// by clip, fires events and measures root motion. The instance owns it until the layer stops.
///
/// An event may play something else on the layer, or stop it. The player then drops the rest of
/// what it was doing.
class AnimLayerPlayer final : public PromptlyDeleted {
public:
    AnimLayerPlayer(AnimationInst& inst, int layer);
    AnimLayerPlayer(const AnimLayerPlayer&) = delete;
    AnimLayerPlayer& operator=(const AnimLayerPlayer&) = delete;
    ~AnimLayerPlayer() override;

    AnimationInst& GetInst() const { return m_inst; }
    int GetLayerIndex() const { return m_layerIndex; }

    // Control.

    /// Takes transitions until the layer comes to rest in a state. Null stops the layer, which
    /// deletes this player.
    void EnterState(const AnimState* state, AnimOwner* owner);
    /// The blend, if any, replaces that of the first step.
    void StartSequence(const AnimSequence& sequence, const AnimBlend* blend, AnimOwner* owner);
    /// Makes the next clip start at the present clip time. Its ends, where an offset from that time
    /// is given, are pulled in to there.
    void ContinueInNextClip(std::optional<float> inOffset = {},
                            std::optional<float> outOffset = {});
    /// Leaves the graph; an outside filter drives the layer until the next state is entered.
    void HandOverToFilter();
    /// The instance's last call before it lets go of the player.
    void Retire();

    /// Advances by up to `dt`, stopping at the end of a clip, and leaves the time it did not use.
    /// Returns `LayerResult` bits.
    uint8_t Update(float& dt, RootMotion* motion, AnimOwner* owner);

    // State.

    /// Whether the graph, or a sequence on its own, has the layer.
    bool IsPlaying() const { return !m_filterDriven && (m_activeState || m_sequence); }
    bool IsFilterDriven() const { return m_filterDriven; }
    const AnimState* GetActiveState() const { return m_activeState; }
    const AnimSequence* GetSequence() const { return m_sequence; }
    /// False once the sequence has run out of clips.
    bool HasCurrentStep() const { return m_step && m_step->clip; }

    const AnimClip* GetClipRecord() const { return m_clipRecord; }
    /// The clip as it is being played, with its mask resolved and its ends adjusted.
    const AnimClip& GetClip() const { return m_clip; }
    const AnimBlend* GetBlend() const { return m_blendWindow.blend; }
    bool IsClipAtEnd() const { return m_time == (m_clip.speed > 0 ? m_clip.out : m_clip.in); }

    /// Seconds of the reel. A blend runs before the clip's start.
    float GetTime() const { return m_time; }
    /// Moves the cursor too. No events fire.
    void SetTime(float time);
    /// Runs in real time from a random start; the time base of bone noise.
    float GetClock() const { return m_clock; }
    ReelCursor& GetCursor() { return m_cursor; }

    /// Detaches the instance from the layer's previous stream; null attaches it to none.
    void SetStream(AnimStream* stream);

private:
    struct PendingStart {
        float time;
        std::optional<float> inOffset;
        std::optional<float> outOffset;
    };

    /// The clip times between which the clip's blend runs.
    struct BlendWindow {
        RootMotion GetMotion(float now, float before) const;
        void FireEvents(AnimOwner* owner, float now, float before, float direction) const;

        RecordRef<AnimBlend> blend;
        float start = 0;
        float end = 0;
    };

    /// What one update did to the clip time.
    struct TimeStep {
        float before = 0;
        float now = 0;
        float consumed = 0;             ///< Real seconds.
        std::optional<float> blendNow;  ///< How far the blend got, if it was running.
        bool playsClip = false;         ///< Reached the start point, or began beyond it.
        bool endsClip = false;
    };

    /// Notices when something else takes the layer over.
    class Turn;

    bool Holds(const AnimSubCondition& condition, const AnimState& state, AnimOwner* owner) const;
    std::optional<const AnimState*> RunTransition(const AnimState& state, AnimOwner* owner);
    void RunAction(const AnimAction& action, AnimOwner* owner);
    const AnimBlend* ChooseBlend(const AnimAction& action) const;

    bool LeaveClip(AnimOwner* owner);
    void StartStep(const AnimSequenceStep& step, const AnimBlend* blend);
    void StartClip(const AnimClip& clip, const AnimBlend* blend);
    void AdoptClip(const AnimClip& clip);
    void ApplyPendingStart();

    bool IsSequenceFinished() const { return IsClipAtEnd() && !HasCurrentStep(); }
    uint8_t AdvanceSequence(float& dt, RootMotion* motion, AnimOwner* owner);
    bool AdvanceClip(float& dt, RootMotion* motion, AnimOwner* owner);
    bool IsBlendingIn() const;
    TimeStep MoveTime(float dt);
    RootMotion MeasureMotion(const TimeStep& step) const;
    RootMotion MeasureReelMotion(float before, float now) const;
    void FireEvents(const TimeStep& step, AnimOwner* owner);

    AnimationInst& m_inst;
    int m_layerIndex;
    uint32_t m_takeovers = 0;
    bool m_filterDriven = false;

    RecordRef<AnimState> m_enteredState;  ///< The one that was asked for.
    RecordRef<AnimState> m_activeState;   ///< The one that its transitions led to.

    RecordRef<AnimSequence> m_sequence;
    const AnimEventList* m_sequenceEvents = nullptr;  ///< Null once the sequence is being left.
    const AnimSequenceStep* m_step = nullptr;
    float m_sequenceTime = 0;

    RecordRef<AnimClip> m_clipRecord;
    AnimClip m_clip;
    BlendWindow m_blendWindow;
    std::optional<PendingStart> m_pendingStart;
    float m_time = 0;
    float m_startPoint = 0;  ///< Where the blend ends and the clip's speed takes over.
    bool m_clipEnded = false;
    float m_clock;
    ReelCursor m_cursor;
    BoneChannels m_rootChannels;
};

}  // namespace qelAnim
