/*
 * Runs a tug of war as one number, m_force, that the hero's and the opponent's pulls push between
 * -1 and 1. Each update sums the pulls, turns the force into a lean animation, times how long an
 * extreme lean lasts and lets the derived class judge the outcome; the order matters, as each step
 * reads the result of the one before. A contest lost at an extreme leaves a TugOfWarFail record
 * and a request, from which the fail behaviour plays its animation. File-level pointers own the
 * setup and fail records.
 */
#include "game/player/behaviors/TugOfWarBehaviors.h"

#include "game/app/math/GameMath.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "game/player/scripts/PlayerScriptHandles.h"

#include <cmath>

namespace game {
namespace {

// Tune data.
constexpr uint32_t kTunePositiveBands = 0x858;
constexpr uint32_t kTuneNegativeBands = 0x85c;
constexpr uint32_t kTunePressLowCount = 0x860;
constexpr uint32_t kTunePressHighCount = 0x864;
constexpr uint32_t kTunePressWindow = 0x868;

/// The lean animations, from the extreme of the positive side through neutral to the negative's.
struct TugAnim {
    enum : int32_t {
        kPositive1 = 106,
        kPositive2 = 107,
        kPositiveExtreme = 108,
        kNeutral = 109,
        kNegative1 = 110,
        kNegative2 = 111,
        kNegativeExtreme = 112,
        kFailPositive = 113,
        kFailNegative = 114,
    };
};

struct TugCameraNote {
    enum : int32_t { kStart = 28, kEnd = 29 };
};

/// What a change of lean tells the opponent per level.
constexpr float kLevelStep = 20;

/// How far a lean animation leans: the positive side's are negative levels.
int32_t LevelOf(int32_t state)
{
    switch (state) {
    case TugAnim::kPositive1:
        return -1;
    case TugAnim::kPositive2:
        return -2;
    case TugAnim::kPositiveExtreme:
        return -3;
    case TugAnim::kNegative1:
        return 1;
    case TugAnim::kNegative2:
        return 2;
    case TugAnim::kNegativeExtreme:
        return 3;
    default:
        return 0;
    }
}

/// Yaw 0 faces along x.
Vec4 FacingOf(float yaw)
{
    return {std::cos(yaw), std::sin(yaw), 0, 0};
}

TugOfWarSetup* s_setup = nullptr;
TugOfWarFail* s_fail = nullptr;

using Zub = ZubCreatureScript;
using Phase = PlayerTugOfWarBehaviorBase::Phase;

/// One phase of the opponent's cycle: how long it lasts, what it tells the heroes and the opponent
/// as it begins, and the phase after it.
struct PhaseRow {
    // A pointer to member, so the shared table names the field and PhaseDuration reads it from
    // each contest's own copy.
    float TugOfWarSetup::*duration;
    const ScriptEvent<void()>* begun;
    Phase next;
};

/// Indexed by `Phase`; the cycle runs weak, ascending, strong, descending and weak again.
constexpr PhaseRow kPhases[] = {
    {&TugOfWarSetup::minHold, &Zub::Send_ontugofwarforcemin, Phase::Ascending},
    {&TugOfWarSetup::maxHold, &Zub::Send_ontugofwarforcemax, Phase::Descending},
    {&TugOfWarSetup::ascendTime, &Zub::Send_ontugofwarforceascend, Phase::Strong},
    {&TugOfWarSetup::descendTime, &Zub::Send_ontugofwarforcedescend, Phase::Weak},
};

const PhaseRow& RowOf(Phase phase)
{
    // The rows have to stay in the enum's numeric order (Weak 0, Strong 1, Ascending 2, Descending
    // 3), which differs from the order of the cycle; there is no range check.
    return kPhases[static_cast<size_t>(phase)];
}

}  // namespace

TugOfWarSetup* GetTugOfWarSetup()
{
    return s_setup;
}

void SetTugOfWarSetup(TugOfWarSetup* setup)
{
    // Handing in the record already held does nothing; without this test it would be freed while
    // still pointed to.
    if (setup != s_setup) {
        delete std::exchange(s_setup, setup);
    }
}

TugOfWarFail* GetTugOfWarFail()
{
    return s_fail;
}

void SetTugOfWarFail(TugOfWarFail* fail)
{
    if (fail != s_fail) {
        delete std::exchange(s_fail, fail);
    }
}

// The contest.

template <class Event, class... Values>
void PlayerTugOfWarBehaviorBase::SendToAll(const Event& event, const Values&... values) const
{
    SendScriptEvent(GetCreature(), event, values...);
    SendScriptEvent(Chain::GetRabbitCreature(), event, values...);
    SendScriptEvent(m_opponent.Get(), event, values...);
}

void PlayerTugOfWarBehaviorBase::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    // A copy, so the contest keeps its values when the shared record is replaced or freed. With no
    // record all values are 0, and the time limit is then met at the first check.
    m_setup = s_setup ? *s_setup : TugOfWarSetup{};
    m_force = 0;
    m_phaseTimer = 0;
    // Set directly and not through EnterPhase, so the first weak phase sends no
    // ontugofwarforcemin; the scripts hear ontugofwarstart instead.
    m_phase = Phase::Weak;
    m_extremeTime = 0;
    m_extremeSide = Side::Elsewhere;
    m_decided = false;
    if (PlayerAnimRequester* animation = player.GetAnimRequester()) {
        animation->EndOnce();
    }
    PlayAnim(player, TugAnim::kNeutral);
    Creature& hero = *GetCreature();
    Creature* opponent = player.GetTugOfWarOpponent();
    m_opponent = WeakPtr<Creature>(opponent);
    if (opponent) {
        const Vec4 toOpponent = opponent->GetPosition() - hero.GetPosition();
        Vec4 rotation = hero.GetRotation();
        rotation.z = std::atan2(toOpponent.y, toOpponent.x);
        hero.SetRotation(rotation);
    }
    SendToAll(Zub::Send_ontugofwarstart, opponent);
    NotifyCamera(TugCameraNote::kStart);
}

void PlayerTugOfWarBehaviorBase::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    const Creature* opponent = m_opponent.Get();
    // Finishes without setting m_decided, so OnExit reports Interrupted.
    if (!opponent) {
        // The opponent has gone: nothing is left to pull against.
        Finish();
        return;
    }
    const float dt = time;
    AdvanceAnim(player, time);

    const Creature& hero = *GetCreature();
    const Vec4 toOpponent = Normalize(AsDirection(opponent->GetPosition() - hero.GetPosition()));
    // A positive opponent force draws towards the opponent, which is the positive side while the
    // hero faces it; a pull away is negative. With an opponent pull of 0.5 and the hero pulling 1
    // straight away, change is -0.5, and a forcePeriod of 50 moves the force by -0.01 in this
    // update. Sideways pull drops out in the dot product.
    const Vec4 pull = PlayerPull() + toOpponent * OpponentPull(dt);
    const float change = Dot(pull, FacingOf(hero.GetRotation().z));
    m_force = ClampFloat(m_force + SafeDivide(change, m_setup.forcePeriod), -1, 1);

    ShowLean();
    TrackExtreme(dt);
    CheckOutcome(dt);
}

/// Plays the lean animation of the force's band; the opponent and the rabbit hear how far the
/// lean moved.
void PlayerTugOfWarBehaviorBase::ShowLean()
{
    Player& player = GetPlayer();
    const bool positive = m_force >= 0;
    const int32_t bands =
        player.GetTune().GetInt(positive ? kTunePositiveBands : kTuneNegativeBands);
    // Level limits lie at half, one and a half and two and a half widths. With 4 bands the width
    // is 0.25: neutral below 0.125, level 1 below 0.375, level 2 below 0.625, the extreme from
    // there. Fewer than 3 bands put the last limit above 1, where the clamped force cannot reach
    // it, so no extreme is ever shown or held.
    const float width = bands > 0 ? 1.0f / static_cast<float>(bands) : 1.0f;
    const float lean = std::fabs(m_force);
    int32_t next = TugAnim::kNeutral;
    if (lean >= width / 2) {
        if (lean < width + width / 2) {
            next = positive ? TugAnim::kPositive1 : TugAnim::kNegative1;
        } else if (lean < 2 * width + width / 2) {
            next = positive ? TugAnim::kPositive2 : TugAnim::kNegative2;
        } else {
            next = positive ? TugAnim::kPositiveExtreme : TugAnim::kNegativeExtreme;
        }
    }
    const int32_t current = GetCurrentAnim(player);
    if (next == current || LevelOf(next) == LevelOf(current)) {
        return;
    }
    PlayAnim(player, next);
    // Signed by direction: from kPositive1 to kPositiveExtreme is (-3 + 1) * 20 = -40, from
    // neutral to kNegative1 is 20.
    const float rate = static_cast<float>(LevelOf(next) - LevelOf(current)) * kLevelStep;
    SendScriptEvent(m_opponent.Get(), Zub::Send_ontugofwaranimchanged, rate);
    SendScriptEvent(Chain::GetRabbitCreature(), Zub::Send_ontugofwaranimchanged, rate);
}

void PlayerTugOfWarBehaviorBase::TrackExtreme(float dt)
{
    const int32_t current = GetCurrentAnim(GetPlayer());
    const Side side = current == TugAnim::kPositiveExtreme   ? Side::Positive
                      : current == TugAnim::kNegativeExtreme ? Side::Negative
                                                             : Side::Elsewhere;
    // The update that reaches a side counts 0 and later ones add dt: with steps of 0.1, the third
    // update there holds 0.2. Leaving for even one update starts over.
    m_extremeTime = side == m_extremeSide ? m_extremeTime + dt : 0;
    m_extremeSide = side;
}

float PlayerTugOfWarBehaviorBase::PhaseDuration() const
{
    return m_setup.*RowOf(m_phase).duration;
}

void PlayerTugOfWarBehaviorBase::EnterPhase(Phase phase)
{
    m_phase = phase;
    SendToAll(*RowOf(phase).begun);
}

/// The opponent's pull in its cycle weak, ascending, strong, descending.
float PlayerTugOfWarBehaviorBase::OpponentPull(float dt)
{
    m_phaseTimer += dt;
    const float duration = PhaseDuration();
    // The remainder carries over: a 2 second phase left at 2.1 starts the next at 0.1. One call
    // moves on by one phase at most, so even a phase of 0 seconds gets an update.
    if (m_phaseTimer > duration) {
        m_phaseTimer -= duration;
        EnterPhase(RowOf(m_phase).next);
    }
    switch (m_phase) {
    case Phase::Weak:
        return m_setup.minForce;
    case Phase::Strong:
        return m_setup.maxForce;
    case Phase::Ascending:
        // With minForce 1, maxForce 3 and ascendTime 2, a timer of 0.5 gives 1.5; the descent runs
        // the same way from maxForce down.
        return MapRangeClamped(m_phaseTimer, 0, m_setup.ascendTime, m_setup.minForce,
                               m_setup.maxForce);
    case Phase::Descending:
        return MapRangeClamped(m_phaseTimer, 0, m_setup.descendTime, m_setup.maxForce,
                               m_setup.minForce);
    }
    return 0;
}

void PlayerTugOfWarBehaviorBase::End(TugOfWarOutcome outcome)
{
    Finish();
    SendToAll(Zub::Send_ontugofwarend, static_cast<int>(outcome));
    // Keeps OnExit from reporting Interrupted on top of this outcome.
    m_decided = true;
}

void PlayerTugOfWarBehaviorBase::CheckTimeLimit()
{
    if (GetTimeInBehavior() >= m_setup.timeLimit) {
        End(TugOfWarOutcome::TimeOut);
    }
}

bool PlayerTugOfWarBehaviorBase::HasHeldExtreme(Side side) const
{
    const float limit =
        side == Side::Positive ? m_setup.positiveLimitTime : m_setup.negativeLimitTime;
    // The time only counts for the side the lean is on now; a limit of 0 is met on arrival.
    return m_extremeSide == side && m_extremeTime >= limit;
}

void PlayerTugOfWarBehaviorBase::RequestFail(int32_t animation, int32_t kind)
{
    Player& player = GetPlayer();
    // The record goes in before the request is raised, so it is there when the fail behaviour's
    // Init looks for it. The file-level pointer owns it from here on.
    SetTugOfWarFail(new (AllocKind::Player) TugOfWarFail{&player, animation, kind});
    player.GetRequests().tugOfWarFail = true;
}

void PlayerTugOfWarBehaviorBase::OnExit()
{
    Player& player = GetPlayer();
    SetTugOfWarSetup(nullptr);
    player.GetState().tugOfWarInProgress = false;
    NotifyCamera(TugCameraNote::kEnd);
    if (!m_decided) {
        SendToAll(Zub::Send_ontugofwarend, static_cast<int>(TugOfWarOutcome::Interrupted));
    }
}

// Against a machine.

void PlayerTugOfWarMachineBehavior::Init(const TuningData* birthValue)
{
    PlayerTugOfWarBehaviorBase::Init(birthValue);
    GetPlayer().GetRequests().tugOfWarMachine = false;
}

/// Both extremes lose against a machine.
void PlayerTugOfWarMachineBehavior::CheckOutcome(float)
{
    CheckTimeLimit();
    if (HasHeldExtreme(Side::Positive)) {
        End(TugOfWarOutcome::PositiveExtreme);
        RequestFail(TugAnim::kFailPositive, 0);
    }
    if (HasHeldExtreme(Side::Negative)) {
        End(TugOfWarOutcome::NegativeExtreme);
        RequestFail(TugAnim::kFailNegative, 1);
    }
}

Vec4 PlayerTugOfWarMachineBehavior::PlayerPull()
{
    return GetPlayer().GetMoveDirectionFlat();
}

// Against an enemy.

void PlayerTugOfWarEnemyBehavior::Init(const TuningData* birthValue)
{
    PlayerTugOfWarBehaviorBase::Init(birthValue);
    Player& player = GetPlayer();
    player.GetRequests().tugOfWarEnemy = false;
    // The meter of an earlier contest goes first, so without an input m_pressRate stays null and
    // PlayerPull gives no pull.
    m_pressRate.Reset();
    if (const PlayerInput* input = PlayerInput::Get()) {
        const PlayerTune& tune = player.GetTune();
        m_pressRate.Reset(new (AllocKind::Player) ButtonRateMeter(
            input->GetHandlerSet(), PlayerInput::JumpButtonId,
            FloatToInt(tune.GetFloat(kTunePressLowCount)),
            FloatToInt(tune.GetFloat(kTunePressHighCount)), tune.GetFloat(kTunePressWindow)));
    }
}

/// The negative extreme is the hero's win, and leads into no fail.
void PlayerTugOfWarEnemyBehavior::CheckOutcome(float)
{
    CheckTimeLimit();
    if (HasHeldExtreme(Side::Positive)) {
        End(TugOfWarOutcome::PositiveExtreme);
        RequestFail(TugAnim::kFailPositive, 0);
    }
    if (HasHeldExtreme(Side::Negative)) {
        End(TugOfWarOutcome::NegativeExtreme);
    }
}

/// Away from the opponent, as hard as the jump button is pressed.
Vec4 PlayerTugOfWarEnemyBehavior::PlayerPull()
{
    // The turn by pi points the pull backwards, so a rate of 0.8 enters the change as -0.8,
    // towards the winning side.
    const float rate = m_pressRate ? m_pressRate->Update() : 0;
    return FacingOf(GetCreature()->GetRotation().z + kPi) * rate;
}

// The fail.

void PlayerTugOfWarFailBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    const TugOfWarFail* fail = GetTugOfWarFail();
    // Copied so that the later events do not depend on the record. Without a record the fail still
    // runs, with kind 0 and the positive side's animation.
    m_kind = fail ? fail->kind : 0;
    PlayAnim(player, fail ? fail->animation : TugAnim::kFailPositive);
    player.GetRequests().tugOfWarFail = false;
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_ontugofwarfailstart, m_kind);
}

void PlayerTugOfWarFailBehavior::UpdateBehavior(float& time)
{
    // The damage event waits for the animation's end, so a fail cut short sends only its end
    // event.
    if (HasAnimEnded(AdvanceAnim(GetPlayer(), time))) {
        SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_ontugofwarfailgetdamaged, m_kind);
        Finish();
    }
}

void PlayerTugOfWarFailBehavior::OnExit()
{
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_ontugofwarfailend, m_kind);
    SetTugOfWarFail(nullptr);
}

}  // namespace game
