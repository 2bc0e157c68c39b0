#pragma once

#include "core/memory/OwnedPtr.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"
#include "game/player/motion/ButtonRateMeter.h"

namespace game {

/// Files the factories of the hit reactions, death and respawn, frozen, co-idle, cinematic and
/// cheat behaviours.
void RegisterPlayerDamageBehaviors();

/// Whether an animation advance reported every status bit: the state played through and stopped.
bool IsAnimDone(uint8_t status);

/// The three reactions to a hit share their start: the pending push, in the air, the grapple let
/// go.
template <PlayerBehaviorKind Kind>
class PlayerHitBehavior : public PlayerBehaviorOf<Kind> {
protected:
    void HitBind(const TuningData* birthValue, uint32_t motionBlock);
};

/// Knocked back a little by a hit (reaction kind 0).
class PlayerGetHitBehavior final : public PlayerHitBehavior<PlayerBehaviorKind::GetHit> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
};

/// Thrown through the air and back onto its feet (reaction kind 1).
class PlayerKnockDownBehavior final : public PlayerHitBehavior<PlayerBehaviorKind::KnockDown> {
public:
    enum class SubState : int32_t { Start = 0, Loop = 1, Landing = 2, GetUp = 3 };

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;
    String GetName() const override;

    SubState GetSubState() const { return m_subState; }

private:
    SubState m_subState = SubState::Start;
};

/// Flattened for a second (reaction kind 2).
class PlayerGetSquishedBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::GetSquished> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
};

/// Dying: the fade, then either a respawn where the hero stands (no life was lost) or the trip to
/// the spawner, a wait for its region and the respawn there.
class PlayerDeathBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Death> {
public:
    enum class Phase : int32_t { Fading = 0, FadingOut = 1, WaitingForRegion = 2, Restoring = 3 };

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

    Phase GetPhase() const { return m_phase; }
    float GetPhaseTimer() const { return m_phaseTimer; }

private:
    void StepPhase();
    void Restore(bool teleport);

    Phase m_phase = Phase::Fading;
    bool m_animationDone = false;
    bool m_restored = false;
    float m_phaseTimer = 0;
};

/// Getting up where the death behaviour left the hero.
class PlayerRespawnBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Respawn> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
};

/// Frozen in ice until the player presses the jump button fast enough.
class PlayerFrozenBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Frozen> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

private:
    Symbol m_escapeAction;
    OwnedPtr<ButtonRateMeter> m_meter;
};

/// The scripted idle with the rabbit, until the player does anything.
class PlayerCoIdleBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::CoIdle> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

    bool WasInterrupted() const { return m_interrupted; }

private:
    bool m_interrupted = false;
};

/// Held by a cinematic; the selector leaves it when the script unlinks the hero.
class PlayerCinematicBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Cinematic> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
};

/// The debug body: flies freely under the stick, without collision.
class PlayerCheatBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Cheat> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;
};

}  // namespace game
