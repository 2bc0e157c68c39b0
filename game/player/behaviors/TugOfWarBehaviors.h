#pragma once

#include "core/memory/OwnedPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"
#include "game/player/motion/ButtonRateMeter.h"

namespace game {

/// How a tug of war goes, filled by the player's script and read by the tug behaviour that it
/// requests. Forces are the opponent's pull, times seconds.
struct TugOfWarSetup {
    Player* player = nullptr;
    float minForce = 0;           ///< In the opponent's weak phase.
    float maxForce = 0;           ///< In its strong phase.
    float minHold = 0;            ///< Seconds of the weak phase.
    float maxHold = 0;            ///< Seconds of the strong phase.
    float ascendTime = 0;         ///< From weak to strong.
    float descendTime = 0;        ///< From strong to weak.
    float forcePeriod = 0;        ///< Divides the summed pull into the change of the force.
    float positiveLimitTime = 0;  ///< At the positive extreme, ends the contest.
    float negativeLimitTime = 0;  ///< At the negative extreme, ends the contest.
    float timeLimit = 0;          ///< Ends the contest undecided.
};

/// The fail animation that a lost tug of war leads into.
struct TugOfWarFail {
    Player* player = nullptr;
    int32_t animation = 0;
    int32_t kind = 0;
};

/// Null when none waits. A new record replaces, and frees, the one before; the tug behaviours
/// free theirs when they exit.
TugOfWarSetup* GetTugOfWarSetup();
void SetTugOfWarSetup(TugOfWarSetup* setup);
TugOfWarFail* GetTugOfWarFail();
void SetTugOfWarFail(TugOfWarFail* fail);

/// How a contest ended, as the scripts hear it in "ontugofwarend".
enum class TugOfWarOutcome : int32_t {
    PositiveExtreme = 0,
    NegativeExtreme = 1,
    TimeOut = 2,
    Interrupted = 3
};

/// A contest with a scripted opponent over the chain: a force in [-1, 1] moves with the hero's
/// pull and the opponent's four-phase pull; the hero's animation shows how far it leans. It ends
/// by time-out or when the force stays at one extreme long enough, or at once when the opponent
/// has gone.
class PlayerTugOfWarBehaviorBase : public PlayerBehavior {
public:
    enum class Phase : int32_t { Weak = 0, Strong = 1, Ascending = 2, Descending = 3 };
    enum class Side : int32_t { Positive = 0, Negative = 1, Elsewhere = 2 };

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

    float GetForce() const { return m_force; }
    Phase GetPhase() const { return m_phase; }

protected:
    virtual void CheckOutcome(float dt) = 0;
    /// The hero's pull, a world vector.
    virtual Vec4 PlayerPull() = 0;

    /// Finishes, tells the three scripts and marks the contest decided.
    void End(TugOfWarOutcome outcome);
    /// The time limit ends the contest undecided (2).
    void CheckTimeLimit();
    bool HasHeldExtreme(Side side) const;
    /// Leads into the tug-of-war fail behaviour with that animation and kind.
    void RequestFail(int32_t animation, int32_t kind);

private:
    /// To the hero's, the rabbit's and the opponent's scripts, in that order.
    template <class Event, class... Values>
    void SendToAll(const Event& event, const Values&... values) const;
    float OpponentPull(float dt);
    void EnterPhase(Phase phase);
    float PhaseDuration() const;
    void ShowLean();
    void TrackExtreme(float dt);

    /// Kept from the start: a death clears the `Player`'s opponent before this exits.
    WeakPtr<Creature> m_opponent;
    TugOfWarSetup m_setup;
    float m_force = 0;
    float m_phaseTimer = 0;
    Phase m_phase = Phase::Weak;
    float m_extremeTime = 0;
    Side m_extremeSide = Side::Elsewhere;
    bool m_decided = false;
};

/// Pulling against a machine with the stick; either extreme leads into the fail animation.
class PlayerTugOfWarMachineBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::TugOfWarMachine, PlayerTugOfWarBehaviorBase> {
public:
    void Init(const TuningData* birthValue) override;

private:
    void CheckOutcome(float dt) override;
    Vec4 PlayerPull() override;
};

/// Pulling against an enemy by pressing jump fast; the negative extreme wins.
class PlayerTugOfWarEnemyBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::TugOfWarEnemy, PlayerTugOfWarBehaviorBase> {
public:
    void Init(const TuningData* birthValue) override;

private:
    void CheckOutcome(float dt) override;
    Vec4 PlayerPull() override;

    OwnedPtr<ButtonRateMeter> m_pressRate;
};

/// The fail animation of a lost tug of war; the script hears of it and of the damage it does.
class PlayerTugOfWarFailBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::TugOfWarFail> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

private:
    int32_t m_kind = 0;
};

}  // namespace game
