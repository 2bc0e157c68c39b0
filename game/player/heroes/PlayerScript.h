#pragma once

#include "core/object/WeakPtr.h"
#include "core/time/Time.h"
#include "game/Namespace.h"
#include "game/planner/walkers/WalkerScript.h"
#include "scene/script/CreatureScriptRecords.h"
#include "script/ScriptTask.h"

#include <array>

namespace game {

class Player;

/// The native side of the hero's script class, "playerscript". Its natives let the hero's scripts
/// steer the `Player`: they ask the selector for behaviours, set up the scripted align, hop and tug
/// of war of both heroes, charge the chain, tune attack buffering, play animations and shadows, and
/// teleport. The collector owns it; it lives as long as the hero creature's script object.
///
/// The natives that act on the hero act on the player creature's `Player` and do nothing, answering
/// zero or false, while there is none.
class PlayerScript final : public WalkerScript {
public:
    /// Four hits within this span count as a run of hits.
    static constexpr Microseconds kHitRunSpan = 2'000'000;

    explicit PlayerScript(ScriptClass* scriptClass);

    /// Null unless the creature's script is a player script.
    static PlayerScript* Of(const Creature* creature);
    static bool IsOne(const ScriptObject& object);

    /// It ticks every frame.
    bool WantsTick() const override { return true; }
    bool Tick(float dt) override;
    /// The sum of the velocities of the `Player`'s body; zero without one.
    Vec4 GetVelocity() const override;
    /// The region that the hero waits for is ready.
    void HandleNamedEvent(const Symbol& name) override;

    // Natives, in script order. Angles come in degrees.

    void OnCinematicLink() { m_cinematicLinked = true; }
    void OnCinematicUnlink() { m_cinematicLinked = false; }
    bool IsCinematicLinked() const { return m_cinematicLinked; }
    static void EnableUserControl(bool enable);
    /// True without a game flow.
    static bool IsInHeaven();
    /// Starts the blends that take both heroes into the pose that `params` gives about the bone of
    /// `reference`. Nothing without the creature or the `Player`.
    static void Align(Creature* reference, AlignRecord params);
    /// The same, then a task that lasts while the align behaviour runs; null when nothing aligned.
    static ScriptTask* PlayAlign(Creature* reference, AlignRecord params);
    /// Makes the hop blends of both heroes; true when the rabbit's was made.
    static bool StartHop(HopRecord params);
    static ScriptTask* PlayHop(HopRecord params);
    static float GetChainCharge();
    static void ChargeChain(float level, float seconds);
    static float GetSwingAttackTime();
    /// A creature that has gone is kept as none.
    void RecordSuccessfulAttack(int32_t kind, Creature* target);
    static void SetAttackBuffering(float seconds);
    static void AttackDone();
    /// True when this hit and the three before it fell within `kHitRunSpan`.
    bool MidiRegisterHit();
    static bool MidiUsingSomething();
    static bool CanGoIntoCoIdle();
    static bool CanGoIntoFrozen();
    static bool CanGoIntoJump();
    static bool CanGoIntoTugOfWar();
    static bool CanGoIntoTurret();
    static void GoIntoCoIdle();
    static void GoIntoFrozen();
    static void GoIntoJump();
    static void GoIntoTugOfWar(Creature* opponent, TugOfWarRecord params);
    /// The bones are ids of the turret's skeleton: where the hero attaches and where the rabbit is
    /// held.
    static void GoIntoTurret(Creature* turret, int32_t playerBone, int32_t rabbitBone);
    static Creature* GetTurret();
    static void BeginCheckingForCoIdleSpace(float minDistance, float startRadius, float height,
                                            float dropTolerance);
    static void PlayerAnimation(const Symbol& state);
    static void PlayerExternAnimation(const Symbol& state, Creature* source);
    // These three act on the rendered shadow of the script's creature, once it is built.
    void SetShadowFalloff(float falloff);
    void SetShadowDarkness(float darkness);
    void SetShadowLightSource(float x, float y, float z, bool followLight, bool keepAbove);
    static void TeleportToOtherRegion(const Symbol& region, const Symbol& first,
                                      const Symbol& second);

    // What the attacks read of the last attack that the script recorded.

    float GetTimeSinceSuccessfulAttack() const { return m_timeSinceSuccessfulAttack; }
    /// Null when none was recorded or it has gone.
    Creature* GetSuccessfulAttackTarget() const { return m_successfulAttackTarget.Get(); }
    int32_t GetSuccessfulAttackKind() const { return m_successfulAttackKind; }

    /// Keeps the walker's own gravity probe off: the `Player` moves the hero.
    void SetDrivenByPlayer();

protected:
    ~PlayerScript() override = default;

private:
    bool m_cinematicLinked = false;
    float m_timeSinceSuccessfulAttack = 0;
    WeakPtr<Creature> m_successfulAttackTarget;
    int32_t m_successfulAttackKind = 0;
    std::array<Microseconds, 3> m_hitTimes{};
    int32_t m_nextHit = 0;
};

/// The script's wait for the hero's scripted align (or hop): it lasts while the selector's flag,
/// which making it raises, stays raised; the behaviour clears it as it ends.
class PlayerAlignController final : public ScriptTask {
public:
    explicit PlayerAlignController(Player& player);
    bool IsRunning() const override;
    void Abort() override {}
    void Update([[maybe_unused]] float dt) override {}
};

class PlayerHopController final : public ScriptTask {
public:
    explicit PlayerHopController(Player& player);
    bool IsRunning() const override;
    void Abort() override {}
    void Update([[maybe_unused]] float dt) override {}
};

}  // namespace game
