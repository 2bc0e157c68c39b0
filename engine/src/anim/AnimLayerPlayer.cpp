/*
 * Plays one layer of an animated instance: states choose sequences, sequences step through clips,
 * and a clip moves a cursor over its reel. EnterState follows transitions and runs their actions,
 * which can lead to StartSequence, StartStep and StartClip. Update passes time down through
 * AdvanceSequence and AdvanceClip, and what a clip leaves of dt goes back to the caller. Events
 * and actions call code that may put the same layer into another state midway, so EnterState and
 * HandOverToFilter raise m_takeovers, and the methods that call out check it through a Turn.
 */
#include "anim/AnimLayerPlayer.h"

#include "anim/AnimStream.h"
#include "anim/AnimationInst.h"
#include "core/math/Random.h"

namespace qelAnim {
namespace {

// Scales the random start of m_clock, so that players made together do not run on equal clocks.
constexpr float kClockSpread = 10;
/// Less unused time than this counts as none.
constexpr float kLeastTime = 0.001f;
// Windows exclude their far end, so these carry the last one just past an event that lies on it.
constexpr float kPastBlendEnd = 0.001f;
constexpr float kPastClipEnd = 0.0001f;

/// States can lead to each other for ever, on one layer or across several. This limits how many one
/// request may pass through.
class EvaluationBudget {
public:
    EvaluationBudget()
    {
        // EnterState can run inside another EnterState through an action. Only the outermost one
        // refills the count, so a chain that hops between layers draws on a single allowance.
        if (s_depth++ == 0) {
            s_statesLeft = kMaxStates;
        }
    }
    ~EvaluationBudget() { --s_depth; }

    // Grants 256 states and then refuses until the outermost request has ended. EnterState then
    // settles in the state it had reached, without running that state's transitions.
    bool Spend() { return s_statesLeft-- > 0; }

private:
    static constexpr int kMaxStates = 256;

    static inline int s_depth = 0;
    static inline int s_statesLeft = 0;
};

}  // namespace

// Notes the takeover count when a method starts. If the count has moved after a call out, a nested
// call has already set up the layer, and the method must return without overwriting what that call
// left.
class AnimLayerPlayer::Turn {
public:
    explicit Turn(AnimLayerPlayer& player) : m_player(&player), m_takeovers(player.m_takeovers) {}

    bool IsOver() const { return m_player->m_takeovers != m_takeovers; }

private:
    RefPtr<AnimLayerPlayer> m_player;  ///< Kept alive, even if its layer stops meanwhile.
    uint32_t m_takeovers;
};

AnimLayerPlayer::AnimLayerPlayer(AnimationInst& inst, int layer)
    : m_inst(inst), m_layerIndex(layer), m_clock(g_random.NextUnit() * kClockSpread)
{
}

// Gives back the use of the reel that AdoptClip took for the last clip.
AnimLayerPlayer::~AnimLayerPlayer()
{
    if (m_clip.reel) {
        m_clip.reel->RemoveUser();
    }
}

// Raising the count ends every Turn still open on this player. With both states null,
// m_filterDriven is what makes Update return 0 instead of kNothingPlaying.
void AnimLayerPlayer::HandOverToFilter()
{
    ++m_takeovers;
    m_enteredState = m_activeState = nullptr;
    m_filterDriven = true;
}

void AnimLayerPlayer::Retire()
{
    HandOverToFilter();
    SetStream(nullptr);
}

// The instance is attached to the stream in the cursor and must leave the old one before the
// cursor lets go of it. Null just detaches.
void AnimLayerPlayer::SetStream(AnimStream* stream)
{
    if (AnimStream* previous = m_cursor.GetStream()) {
        previous->Detach(m_inst);
    }
    m_cursor.SetStream(stream);
    if (stream) {
        stream->Attach(m_inst);
    }
}

void AnimLayerPlayer::SetTime(float time)
{
    m_time = time;
    // Can clear the flag but not set it. Moving away from the end lets an event that lies on it
    // fire again at the next arrival.
    m_clipEnded = m_clipEnded && IsClipAtEnd();
    m_cursor.SetTime(time);
}

// Keeps the present time for the next StartClip, which uses it up in ApplyPendingStart. The
// offsets count from that clip's start point.
void AnimLayerPlayer::ContinueInNextClip(std::optional<float> inOffset,
                                         std::optional<float> outOffset)
{
    m_pendingStart = {m_time, inOffset, outOffset};
}

// States.

void AnimLayerPlayer::EnterState(const AnimState* state, AnimOwner* owner)
{
    // Raised before the Turn below is made, so that this entry ends the Turns of callers but not
    // its own.
    ++m_takeovers;
    const Turn turn(*this);
    const RecordRef<AnimState> entered = state;
    m_enteredState = entered;
    m_filterDriven = false;

    EvaluationBudget budget;
    // If A leads to B and B has no transition that holds, B becomes active while m_enteredState
    // stays A; Update later starts again from A. Until the loop ends m_activeState is still the
    // state being left, whose blend ChooseBlend may need.
    while (state && budget.Spend()) {
        const std::optional<const AnimState*> next = RunTransition(*state, owner);
        if (turn.IsOver()) {
            return;
        }
        if (!next) {
            break;
        }
        state = *next;
    }
    m_activeState = state;
    // A transition can lead to null, which ends the layer's part in the pose.
    if (!state) {
        m_inst.GetFilterMgr().RemoveLayerFilter(m_layerIndex);
    }
}

bool AnimLayerPlayer::Holds(const AnimSubCondition& condition, const AnimState& state,
                            AnimOwner* owner) const
{
    return condition.Holds({m_inst.GetDef().GetData(), *this, state, owner});
}

/// Gives the state to go on to, which may be null, or nothing when the layer stays in this one.
std::optional<const AnimState*> AnimLayerPlayer::RunTransition(const AnimState& state,
                                                               AnimOwner* owner)
{
    // The first transition whose condition holds wins, so their order is their priority.
    const AnimTransition* transition =
        std::ranges::find_if(state.transitions, [&](const AnimTransition& candidate) {
            return Holds(candidate.condition, state, owner);
        });
    if (transition == state.transitions.end()) {
        return std::nullopt;
    }

    const Turn turn(*this);
    std::optional<const AnimState*> next;
    // A GoToState does not end the list: the actions after it still run, and a later one replaces
    // its target. Naming the present state does end it, and the layer stays. An optional that
    // holds null means "go to no state", while an empty one means "stay".
    for (const AnimAction& action : transition->actions) {
        if (action.type == ActionType::GoToState) {
            next = action.state;
        } else {
            RunAction(action, owner);
        }
        if (turn.IsOver() || next == &state) {
            return std::nullopt;
        }
    }
    return next;
}

void AnimLayerPlayer::RunAction(const AnimAction& action, AnimOwner* owner)
{
    // The cases that go through m_inst or a function may come back to this player, which is why
    // RunTransition checks its Turn after each action.
    switch (action.type) {
    case ActionType::PlaySequence:
        if (action.sequence) {
            StartSequence(*action.sequence, ChooseBlend(action), owner);
        }
        break;
    case ActionType::EnterStateOnLayer:
        m_inst.PlaySequenceRecord(action.state, owner, action.layer);
        break;
    case ActionType::RestartLayer:
        m_inst.RestartLayer(action.sequence, action.blend, owner, action.layer);
        break;
    case ActionType::Call:
        if (action.function) {
            action.function(action.params, *this, owner);
        }
        break;
    default:
        break;
    }
}

/// The state being left offers its blend only to a sequence that starts without one.
const AnimBlend* AnimLayerPlayer::ChooseBlend(const AnimAction& action) const
{
    // The order of choice is the action's blend, the step's, the clip's default, then that of the
    // state being left. Null is returned when the step or clip has one, because StartStep and
    // StartClip find those themselves. The sequence may be null only if the action has a blend;
    // RunAction rules that out beforehand.
    if (action.blend || !m_activeState || !action.sequence->HasClips()) {
        return action.blend;
    }
    const AnimSequenceStep& first = *action.sequence->steps;
    return first.blend || first.clip->defaultBlend ? nullptr : m_activeState->defaultBlend;
}

// Starting clips.

void AnimLayerPlayer::StartSequence(const AnimSequence& sequence, const AnimBlend* blend,
                                    AnimOwner* owner)
{
    const Turn turn(*this);
    const RecordRef<AnimSequence> previous = m_sequence;
    // Taken out of the member before firing, so that an event that starts another sequence cannot
    // fire the same list again.
    const AnimEventList* events = std::exchange(m_sequenceEvents, nullptr);
    if (events && HasCurrentStep()) {
        events->FireMustFire(owner, m_sequenceTime, 1);
    }
    // The old sequence's events come first, then the old clip's. A sequence without clips skips
    // LeaveClip, and the clip that is playing carries on under it.
    if (turn.IsOver() || (sequence.HasClips() && !LeaveClip(owner))) {
        return;
    }
    m_sequence = &sequence;
    m_sequenceEvents = sequence.events;
    m_sequenceTime = 0;
    m_step = nullptr;
    if (sequence.HasClips()) {
        StartStep(*sequence.steps, blend);
    }
}

/// Fires what must not be skipped. False when one of those events took the layer over.
bool AnimLayerPlayer::LeaveClip(AnimOwner* owner)
{
    const Turn turn(*this);
    const RecordRef<AnimClip> clip = m_clipRecord;
    // As in StartSequence, the list leaves the member before it fires, so that it is not fired
    // twice.
    if (const AnimEventList* events = std::exchange(m_clip.events, nullptr)) {
        events->FireMustFire(owner, m_time, m_clip.speed);
    }
    return !turn.IsOver();
}

void AnimLayerPlayer::StartStep(const AnimSequenceStep& step, const AnimBlend* blend)
{
    m_step = &step;
    StartClip(*step.clip, blend ? blend : step.blend);
}

void AnimLayerPlayer::StartClip(const AnimClip& clip, const AnimBlend* blend)
{
    TransitionFilterMgr& filters = m_inst.GetFilterMgr();
    blend = blend ? blend : clip.defaultBlend;
    // Without filters there is nothing to blend from, so the clip starts at once.
    const float duration = blend && filters.HasFilters() ? std::max(blend->duration, 0.0f) : 0;
    if (duration > 0) {
        // Has to come before AdoptClip, while the pose is still that of the outgoing clip.
        m_inst.SnapshotPose();
    }
    // The blend lies on the clip's own time line, just ahead of its start. For a start of 2 and a
    // blend of 0.5, a forward clip has the window 1.5 to 2 and begins at 1.5; a backward one has 2
    // to 2.5 and begins at 2.5.
    const float lead = clip.IsBackward() ? duration : -duration;
    m_blendWindow = {duration > 0 ? blend : nullptr, clip.GetStart() + std::min(lead, 0.0f),
                     clip.GetStart() + std::max(lead, 0.0f)};

    AdoptClip(clip);
    m_startPoint = clip.GetStart();
    // Must follow AdoptClip, which overwrites the in and out points that this narrows, and precede
    // SetRange, which passes them on.
    ApplyPendingStart();
    m_time = m_startPoint + lead;
    m_cursor.SetRange(m_clip.reel, m_clip.in, m_clip.out);
    // The cursor waits on the first pose while m_time runs through the blend.
    m_cursor.SetTime(m_startPoint);

    m_inst.OnClipStarted();
    filters.StartTransition(*this, duration);
}

void AnimLayerPlayer::AdoptClip(const AnimClip& clip)
{
    // The new use is added before the old one is dropped, so replaying the same reel does not
    // bring its count to zero in between.
    if (clip.reel) {
        clip.reel->AddUser();
    }
    if (m_clip.reel) {
        m_clip.reel->RemoveUser();
    }
    m_clipRecord = &clip;
    // A copy, so that the pending offsets, the mask found by name and the cleared event list leave
    // the shared record unchanged.
    m_clip = clip;
    m_clipEnded = false;
    if (clip.mask && clip.mask->isName) {
        m_clip.mask = m_inst.GetDef().FindMask(clip.mask->name);
    }
    m_rootChannels = clip.reel ? clip.reel->FindBoneChannels(kRootBone.id) : BoneChannels{};
}

void AnimLayerPlayer::ApplyPendingStart()
{
    const std::optional<PendingStart> pending = std::exchange(m_pendingStart, std::nullopt);
    if (!pending) {
        return;
    }
    // A negative time keeps the clip's own start. The offsets can only narrow the clip: with time
    // 4, offsets -1 and 2 and a clip from 0 to 10, it plays from 3 to 6.
    if (pending->time >= 0) {
        m_startPoint = pending->time;
    }
    if (pending->inOffset) {
        m_clip.in = std::max(m_startPoint + *pending->inOffset, m_clip.in);
    }
    if (pending->outOffset) {
        m_clip.out = std::min(m_startPoint + *pending->outOffset, m_clip.out);
    }
}

// Advancing.

uint8_t AnimLayerPlayer::Update(float& dt, RootMotion* motion, AnimOwner* owner)
{
    // An event or action may drop the layer's last reference while this method is still running.
    const RefPtr<AnimLayerPlayer> keepAlive = this;
    // A sequence that a restart started without a state holds its first pose.
    if (!m_activeState && !m_filterDriven) {
        return kNothingPlaying;
    }
    // A finished sequence sends the layer back through the transitions of the state it entered,
    // before any time is spent, so a newly chosen clip moves in this same update.
    if (m_enteredState && IsSequenceFinished()) {
        EnterState(m_enteredState, owner);
    }
    if (m_filterDriven) {
        return 0;
    }
    if (!IsPlaying()) {
        return kNothingPlaying;
    }

    const Turn turn(*this);
    const uint8_t result = AdvanceSequence(dt, motion, owner);
    if (turn.IsOver()) {
        return result;
    }
    // Tested after the advance and against the entered state, even if the layer has since passed
    // on to another. A null fallback removes the layer's filter.
    if (const AnimState* state = m_enteredState;
        state && state->whileCondition.function && !Holds(state->whileCondition, *state, owner)) {
        EnterState(state->fallback, owner);
        return result;
    }
    const bool isIdle = IsSequenceFinished() && m_enteredState == m_activeState;
    return result | (isIdle ? kNothingPlaying : 0);
}

uint8_t AnimLayerPlayer::AdvanceSequence(float& dt, RootMotion* motion, AnimOwner* owner)
{
    const Turn turn(*this);
    const RecordRef<AnimSequence> sequence = m_sequence;
    const float offered = dt;
    const bool clipEnded = AdvanceClip(dt, motion, owner);
    if (turn.IsOver()) {
        return 0;
    }

    // The sequence runs on the time actually used, not on clip time. If dt was 0.1 and the clip
    // ended after 0.04, dt is now 0.06 and the sequence moves by 0.04.
    const float before = std::exchange(m_sequenceTime, m_sequenceTime + (offered - dt));
    if (m_sequenceEvents) {
        m_sequenceEvents->Fire(owner, m_sequenceTime, before);
    }
    if (!clipEnded || turn.IsOver()) {
        return 0;
    }

    // The list of steps ends with an entry whose clip is null. The next clip is started here but
    // not advanced; the rest of dt is left to the caller.
    if (HasCurrentStep() && m_step[1].clip) {
        if (LeaveClip(owner)) {
            StartStep(m_step[1], nullptr);
        }
        return kClipStarted;
    }
    m_step = nullptr;
    return kClipStarted | kSequenceEnded;
}

/// Returns whether the clip is over. The stream and the hold hear of the new time after the events.
bool AnimLayerPlayer::AdvanceClip(float& dt, RootMotion* motion, AnimOwner* owner)
{
    m_clock += dt;
    m_cursor.SetHold(false);
    // A still clip takes all the time offered and does not end by itself. Its blend still has to
    // run, hence the second test.
    if (m_clip.speed == 0 && !IsBlendingIn()) {
        dt = 0;
        return false;
    }

    const TimeStep step = MoveTime(dt);
    dt = dt - step.consumed >= kLeastTime ? dt - step.consumed : 0;
    if (step.playsClip) {
        m_cursor.SetTime(m_time);
    }
    // Measured before the events, since one of them may replace the clip and its root channels.
    if (motion) {
        *motion = MeasureMotion(step);
    }
    const Turn turn(*this);
    FireEvents(step, owner);
    // An event that took the layer over has left another clip's stream and reel in the cursor.
    if (turn.IsOver()) {
        return step.endsClip;
    }
    if (AnimStream* stream = m_cursor.GetStream()) {
        stream->ReportTime(m_inst, m_time);
    }
    if (m_clip.reel && (m_inst.GetTrackMasks().flags & TrackMasks::kRootBit)) {
        m_cursor.SetHold(m_clip.reel->IsFlagSet(kRootBone.id, m_time));
    }
    return step.endsClip;
}

bool AnimLayerPlayer::IsBlendingIn() const
{
    return m_clip.IsBackward() ? m_time > m_startPoint : m_time < m_startPoint;
}

/// The blend runs in real time, and the clip after it at its own speed.
AnimLayerPlayer::TimeStep AnimLayerPlayer::MoveTime(float dt)
{
    const float direction = m_clip.IsBackward() ? -1 : 1;
    TimeStep step{.before = m_time};
    if (IsBlendingIn()) {
        const float blendLeft = std::fabs(m_startPoint - m_time);
        const float time = m_time + dt * direction;
        // Still short of the start point: from 1.5 towards 2 with dt 0.1, the time becomes 1.6,
        // all of dt is used and the clip itself does not move.
        if ((m_startPoint - time) * direction > 0) {
            m_time = time;
            return {.before = step.before, .now = time, .consumed = dt, .blendNow = time};
        }
        // The blend ends within this step. From 1.5 towards 2 with dt 0.6 it uses 0.5, and the
        // clip gets the other 0.1, which at speed 2 takes it to 2.2.
        step.consumed = std::min(blendLeft, dt);
        step.blendNow = m_startPoint + kPastBlendEnd * direction;
        // Goes to the point the blend led to and puts back the clip's own start. After a pending
        // start of 4 in a clip from 0, a SetTime to 3 would otherwise look like a blend.
        m_time = std::exchange(m_startPoint, m_clip.GetStart());
    }

    step.playsClip = true;
    if (m_clip.speed != 0) {
        const float end = m_clip.IsBackward() ? m_clip.in : m_clip.out;
        const float time = m_time + (dt - step.consumed) * m_clip.speed;
        // Landing exactly on the end counts as the end. From 4.9 at speed 2 with dt 0.1, a clip
        // that ends at 5 uses 0.05 and stops there. If the time was already past the end, the max
        // keeps the share used from going negative.
        step.endsClip = (end - time) * direction <= 0;
        step.consumed =
            step.endsClip ? step.consumed + std::max((end - m_time) / m_clip.speed, 0.0f) : dt;
        m_time = step.endsClip ? end : time;
    }
    step.now = m_time;
    // A time that was put beyond the end has not played its way back from there.
    if ((step.now - step.before) * direction < 0) {
        step.before = step.now;
    }
    return step;
}

RootMotion AnimLayerPlayer::MeasureMotion(const TimeStep& step) const
{
    // A step that touches the blend reports the blend's motion alone, even when the clip also ran
    // in it.
    if (step.blendNow) {
        return m_blendWindow.GetMotion(*step.blendNow, step.before);
    }
    if (!m_clip.linearRoot) {
        return MeasureReelMotion(step.before, step.now);
    }
    // The root's whole movement is shared out evenly: a step of 0.5 in a clip 4 long gives an
    // eighth of it. A clip of no length would divide by zero.
    const float length = m_clip.out - m_clip.in;
    return length == 0 ? RootMotion{}
                       : *m_clip.linearRoot * (std::fabs(step.now - step.before) / length);
}

RootMotion AnimLayerPlayer::MeasureReelMotion(float before, float now) const
{
    // Translation and rotation are differences over the step, while scale is the value at its end.
    // A missing channel therefore gives 0 for the former and 1 for the latter.
    const auto change = [&](int index) {
        return index == BoneChannels::kNone ? 0 : m_clip.reel->GetChannelDelta(index, before, now);
    };
    const auto scale = [&](int index) {
        const float value =
            index == BoneChannels::kNone ? kNoValue : m_clip.reel->GetChannelValue(index, now);
        return value == kNoValue ? 1 : value;
    };
    const auto measure = [this](BonePart part, auto sample) {
        const auto [x, y, z] = m_rootChannels.index[part];
        return Vec4{sample(x), sample(y), sample(z)};
    };
    return {measure(kTranslationPart, change), measure(kRotationPart, change),
            measure(kScalePart, scale)};
}

void AnimLayerPlayer::FireEvents(const TimeStep& step, AnimOwner* owner)
{
    const Turn turn(*this);
    const RecordRef<AnimClip> clip = m_clipRecord;
    // Only the first arrival at the end widens the window. At an end of 5, `now` becomes 5.0001
    // and an event at 5 fires; later updates that stay there find the flag set and do not repeat
    // it.
    const bool firstTimeAtEnd = step.endsClip && !std::exchange(m_clipEnded, true);
    const float now = step.now + (firstTimeAtEnd ? std::copysign(kPastClipEnd, m_clip.speed) : 0);

    if (step.blendNow) {
        // A copy, because an event may start another clip and replace m_blendWindow while this
        // list is still firing.
        const BlendWindow window = m_blendWindow;
        window.FireEvents(owner, *step.blendNow, step.before, m_clip.speed);
    }
    if (!step.playsClip || turn.IsOver()) {
        return;
    }
    if (m_clip.events) {
        m_clip.events->Fire(owner, now, step.before);
    }
    if (const ReelEventCallback callback = m_inst.GetEventCallback();
        callback && clip && clip->reel) {
        // Walks the reel of the clip noted at the start, so a callback that changes m_clip does
        // not change the list under the loop.
        for (const ReelEvent& event : clip->reel->GetEvents()) {
            if (IsInWindow(event.time, now, step.before)) {
                callback(event, owner, m_layerIndex);
            }
        }
    }
}

RootMotion AnimLayerPlayer::BlendWindow::GetMotion(float now, float before) const
{
    // Gives the step's share of the blend's root movement: from 1.5 to 1.6 in a window of 0.5 is a
    // fifth. For a backward clip the share is negative. An empty window would divide by zero.
    const bool moves = blend && blend->root && end != start;
    return moves ? *blend->root * ((now - before) / (end - start)) : RootMotion{};
}

void AnimLayerPlayer::BlendWindow::FireEvents(AnimOwner* owner, float now, float before,
                                              float direction) const
{
    if (!blend || !blend->events) {
        return;
    }
    // Blend events are timed from the blend's beginning, which for a backward clip is the window's
    // far end: in a window from 2 to 2.5, a clip time of 2.4 is 0.1 into the blend.
    if (direction > 0) {
        blend->events->Fire(owner, now - start, before - start);
    } else {
        blend->events->Fire(owner, end - now, end - before);
    }
}

}  // namespace qelAnim
