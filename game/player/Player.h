#pragma once

#include "core/containers/Array.h"
#include "core/math/PointMass.h"
#include "core/memory/OwnedPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/player/ComponentSlot.h"
#include "game/player/PlayerBehavior.h"
#include "game/player/PlayerCameraHero.h"
#include "game/player/PlayerTune.h"
#include "game/player/behaviors/PlayerBehaviors.h"
#include "game/player/combat/AttackTypes.h"
#include "scene/Creature.h"

#include <optional>

namespace qelSound {
class SoundListener;
}
namespace qelScene {
class ViewListener;
}
namespace qelScene {
class BaseCreatureScript;
}
namespace qelRender {
class Pixmap;
}

namespace game {

struct HitInfo;
struct TargetInfo;
class PlayerBehaviorSelector;
class PlayerMoveInput;
class PlayerScript;
class BaseRabbitScript;
// Built with the motion components and the surface attachments.
class MotionParams;
class TransformBlend;
class PlayerAnimRequester;
class CoIdleSpaceChecker;
class ConveyorAttachment;
class PlatformAttachment;
class WindAttachment;
// Built with the attacks and targeting.
class PlayerAttackInput;
class PlayerTargetFinder;

/// What scripts, the chain, hits, surfaces and the behaviours ask of the selector. Each is
/// cleared by the behaviour it asks for when that behaviour starts.
struct PlayerRequests {
    bool coIdle = false;
    bool death = false;
    bool edgeGrab = false;
    bool edgePullup = false;
    bool frozen = false;
    bool grapple = false;
    bool jump = false;
    bool nitro = false;
    bool runRestart = false;
    bool respawn = false;
    bool tripFinish = false;
    bool tugOfWarEnemy = false;
    bool tugOfWarMachine = false;
    bool tugOfWarFail = false;
    bool turret = false;
    bool zipline = false;
};

/// A launch into the no-speed-limit jump, made by Player::RequestLaunch and taken over by that
/// jump, which frees it when it ends.
struct PendingLaunch {
    Player* player;
    Vec4 velocity;
};

/// Null when none waits.
PendingLaunch* GetPendingLaunch();
/// Hands the record over; the caller frees it or sets it back.
PendingLaunch* TakePendingLaunch();
/// Replaces, and frees, the one before.
void SetPendingLaunch(PendingLaunch* launch);
inline void ClearPendingLaunch()
{
    SetPendingLaunch(nullptr);
}

/// The push that a taken hit gives the hero, made by Player::ReceiveHit for the hit behaviours.
struct PendingHitPush {
    Player* player;
    Vec4 push;
};

/// Null when none waits.
PendingHitPush* GetPendingHitPush();
/// Replaces, and frees, the one before.
void SetPendingHitPush(PendingHitPush* push);

/// How the hero reacts to a hit that it does not absorb.
enum class HitReaction : int32_t { GetHit = 0, KnockDown = 1, GetSquished = 2 };

/// The hero's state that the behaviours, the ground movement and the selector share. Vectors use
/// x, y and z; distances are world units, times seconds, angles radians.
struct PlayerState {
    // Flags.
    bool tugOfWarInProgress = false;
    bool doubleJump = false;
    bool touchingTumble = false;  ///< In this frame's contacts.
    bool jumpFromDuck = false;
    bool airborne = false;
    bool glideBlocked = false;
    bool grounded = false;
    bool inSoftTerrain = false;
    bool onSlide = false;
    bool steepGround = false;
    bool onTumble = false;
    bool hyperActive = false;
    bool regionReady = false;
    bool livesUnchangedAtDeath = false;
    bool ladderAhead = false;
    bool brake = false;
    bool hitPending = false;
    /// Set with the pending launch; the reset keeps it, as it is no behaviour request.
    bool noSpeedLimitJump = false;

    /// The downward acceleration while not grounded.
    float gravity = 0;
    /// 1 while the hero's sounds take the reverb, 0 while they do not ("enablereverb").
    float reverb = 0;
    /// Counted down every frame; the air control asks for an edge grab only while it is 0.
    float edgeRegrabTimer = 0;
    /// Counted down outside the cheat behaviour; running out releases the stick's heading lock.
    float headingLockTimer = 0;

    Vec4 slidePush;
    Vec4 groundNormal;
    Vec4 floorNormal;  ///< Zero when the last floor query found none.
    Vec4 moveAccumulator;
    Vec4 rabbitSpinPosition;
    Vec4 lastWorldPosition;

    /// The creature's position at the start of the frame.
    Vec4 positionCopy;
    float frameTime = 0;
    float headingLockYaw = 0;
    /// Added to the creature's position to make the camera's focus.
    Vec4 cameraFocusOffset;

    float jumpGraceTimer = 0;
    float timeAirborne = 0;

    HitReaction hitReaction = HitReaction::KnockDown;
    Vec4 slideDirection;
    Vec4 ladderNormal;
    Vec4 lastGroundContactNormal;
    /// 100 after a reset.
    float timeSinceClimb = 0;

    bool corridorActive = false;

    float hitCooldown = 0;

    // Sampled at the start of every update.
    bool jumpButtonActive = false;
    bool contextButtonActive = false;
    /// For the chain, which steps after the post-update has ended the input's frame.
    bool grappleButtonActive = false;

    bool deathPending = false;
    bool deathStarted = false;
    bool respawnPending = false;
    bool teleportOnRespawn = false;
    bool contactThisFrame = false;

    Vec4 respawnPosition;
    Vec4 respawnRotation;
    int32_t respawnRegion = -1;

    Vec4 lastAttackTargetPosition;
};

/// The behaviour of the hero that the user steers, registered as "player". It owns the current
/// player behaviour, the selector, the five-mass body, the stick and the other components, and
/// hands the frame's time to the current behaviour in slices. One exists while a level is played.
class Player final : public PlayerBehaviorBase {
public:
    static constexpr const char* kBehaviorName = "player";

    // The body's masses.
    static constexpr int kMassCount = 5;
    static constexpr int kBodyMass = 0;
    static constexpr int kConveyorMass = 2;
    static constexpr int kPlatformMass = 3;
    static constexpr int kWindMass = 4;
    static constexpr float kMassStep = 0.01f;

    // Tune data offsets read by the `Player` and the behaviour base.
    static constexpr uint32_t kTuneChainLinkCount = 0x300;
    static constexpr uint32_t kTuneChainMinLinkLength = 0x304;
    static constexpr uint32_t kTuneChainMaxLinkLength = 0x308;
    static constexpr uint32_t kTuneChainCollisionTicks = 0x314;
    static constexpr uint32_t kTuneChainCinematicCollisionTicks = 0x318;
    static constexpr uint32_t kTuneDefaultGravity = 0x564;
    static constexpr uint32_t kTuneDefaultAnimBlock = 0x8d8;

    /// The factory registered as "player"; its address is the `Player`'s kind.
    static Behavior* Create(Creature& creature);

    ~Player() override;

    // The creature machinery's calls.
    bool HandleMessage(CreatureMessage& message) override;
    void Update(float dt) override;
    void PostUpdate(float dt) override;
    bool Draw(int32_t frame) override;
    void Init(const TuningData* birthValue) override;

    // The current behaviour.
    PlayerBehavior* GetCurrentBehavior() const { return m_behavior; }
    bool IsInBehavior(BehaviorFactory factory) const;
    bool IsInBehavior(PlayerBehaviorKind kind) const;
    bool IsBehaviorFinished() const;
    /// Makes a behaviour of that kind and switches to it; a factory that refuses leaves none.
    void StartBehavior(BehaviorFactory factory, PlayerTransition* argument);
    /// Destroys the current behaviour and initialises the new one (which may be null).
    void SwitchBehavior(Behavior* behavior, PlayerTransition* argument);
    /// Switches to the behaviour that the current one has queued, if any, and frees its argument.
    void ResumeQueuedBehavior();
    /// A new transition argument for this `Player`, from the heap; the switch frees it.
    PlayerTransition* MakeTransition();

    bool IsCheating() const { return IsInBehavior(PlayerBehaviorKind::Cheat); }
    bool IsAligning() const { return IsInBehavior(PlayerBehaviorKind::Align); }
    bool IsInTurret() const { return IsInBehavior(PlayerBehaviorKind::Turret); }
    bool IsDying() const;
    bool IsHopping() const { return IsInBehavior(PlayerBehaviorKind::Hop); }
    bool IsJumping() const;
    bool IsSpinning() const { return IsInBehavior(PlayerBehaviorKind::Spin); }

    // Tune data, and the blocks that the current behaviour bound.
    const PlayerTune& GetTune() const { return m_tune; }
    const TuningData* GetTuneData() const { return m_tune.GetData(); }
    const PlayerMotionBlock* GetMotionBlock() const { return m_motionBlock; }
    const PlayerAnimBlock* GetAnimBlock() const { return m_animBlock; }
    void SetMotionBlock(const PlayerMotionBlock* block) { m_motionBlock = block; }
    void SetAnimBlock(const PlayerAnimBlock* block) { m_animBlock = block; }

    // Shared state.
    PlayerRequests& GetRequests() { return m_requests; }
    const PlayerRequests& GetRequests() const { return m_requests; }
    PlayerState& GetState() { return m_state; }
    const PlayerState& GetState() const { return m_state; }
    float GetGravity() const { return m_state.gravity; }
    void SetGravity(float gravity) { m_state.gravity = gravity; }
    float GetFrameTime() const { return m_state.frameTime; }

    // The body: a point-mass system that moves an anchor, which the physics step takes from the
    // creature's position and hands back to it.
    PointMassSystem* GetPointMassSystem() const { return m_pointMasses.Get(); }
    Vec4& GetBodyAnchor() { return m_bodyAnchor; }
    /// Null before Init made the body.
    PointMass* GetMass(int index) const { return m_masses[index]; }
    PointMass* GetBodyMass() const { return m_masses[kBodyMass]; }

    // Components.
    PlayerBehaviorSelector& GetSelector() const { return *m_selector; }
    PlayerMoveInput* GetMoveInput() const { return m_moveInput.Get(); }
    MotionParams* GetAlignBlock() const { return m_alignBlock.Get(); }
    TransformBlend* GetHopBlend() const { return m_hopBlend.Get(); }
    /// Replaces the hop blend, which the hop natives make.
    template <class T>
    void SetHopBlend(T* blend)
    {
        m_hopBlend.Reset(blend);
    }
    /// Seconds left of the scripted align, 0 without one.
    float GetAlignRemaining() const;
    bool HasHopBlend() const { return m_hopBlend.Get() != nullptr; }
    /// Seconds left of the hop blend, never below 0.
    float GetHopRemaining() const;
    /// The point of the scurry splines nearest to the hero, if there is one.
    std::optional<Vec4> FindNearestScurryPoint() const;
    PlayerAnimRequester* GetAnimRequester() const { return m_animRequester.Get(); }
    CoIdleSpaceChecker* GetCoIdleChecker() const { return m_coIdleChecker.Get(); }
    PlayerAttackInput* GetAttackInput() const { return m_attackInput.Get(); }
    PlayerTargetFinder* GetTargetFinder() const { return m_targetFinder.Get(); }
    ConveyorAttachment* GetConveyorAttachment() const { return m_conveyor.Get(); }
    PlatformAttachment* GetPlatformAttachment() const { return m_platform.Get(); }
    WindAttachment* GetWindAttachment() const { return m_wind.Get(); }

    // The creatures of the world that the hero deals with. Gone counts as none.
    Creature* GetStoodOnCreature() const { return m_stoodOn.Get(); }
    void SetStoodOnCreature(Creature* creature) { m_stoodOn = WeakPtr<Creature>(creature); }
    Creature* GetLastAttacker() const { return m_lastAttacker.Get(); }
    void SetLastAttacker(Creature* creature) { m_lastAttacker = WeakPtr<Creature>(creature); }
    Creature* GetTugOfWarOpponent() const { return m_tugOfWarOpponent.Get(); }
    void SetTugOfWarOpponent(Creature* creature)
    {
        m_tugOfWarOpponent = WeakPtr<Creature>(creature);
    }
    Creature* GetTurretCreature() const { return m_turret.Get(); }
    /// The turret's bone at which the hero hangs on.
    int32_t GetTurretAttachBone() const { return m_turretAttachBone; }
    void SetTurretCreature(Creature* creature, int32_t attachBone = 0)
    {
        m_turret = WeakPtr<Creature>(creature);
        m_turretAttachBone = attachBone;
    }

    /// The surface sound type of the ground under the hero (empty for none).
    const String& GetSurfaceSoundName() const { return m_surfaceSoundName; }

    // The stick (radians, world directions).
    float GetInputYaw() const;
    Vec4 GetMoveDirection() const;
    Vec4 GetMoveDirectionFlat() const;
    void SetInputHeadingLock(bool lock);
    /// Flings the hero into the no-speed-limit jump with that velocity (units per second); ignored
    /// in the cheat behaviour.
    void RequestLaunch(const Vec4& velocity);

    // Health, hits and death, defined with the damage. Health lives in the player's global
    // script; without that script it reads 0 and nothing changes it.

    float GetHealth() const;
    /// Health moves by `delta`, never above the maximum; reaching 0 costs a life, if one is left.
    /// Returns the new health.
    float AddHealth(float delta);
    /// The death behaviour's end: a dead hero gets its health back and the next update respawns
    /// it, moved to the respawn point when `teleport`. False without the global script.
    bool RestoreHealthIfDead(bool teleport);
    /// A hit from an attacker: the hero reacts, absorbs it, or dies. Writes the hit's result.
    int32_t ReceiveHit(HitInfo& hit);
    /// The hero touched a "Death" surface of that creature.
    void OnDeathSurface(Creature* surface);
    /// The hero's body touched a "HurtPlayer" surface of that creature, along `direction`.
    void ReceiveHurtSurfaceHit(Creature& source, const Vec4& direction);

    // Attacks and targeting, defined with them.

    /// Searches a target for the attack and leaves it in the target finder.
    void FindAttackTarget(AttackKind kind);
    /// The same with the attack's target settings given.
    void FindAttackTarget(AttackKind kind, const TargetInfo& info, const TargetInfo& ahead);
    PlayerTarget GetTarget() const;
    /// Turns the hero toward the point, by at most the attack's turn limit.
    void TurnTowardTarget(const Vec4& position, AttackKind kind);
    void TurnTowardTarget(const Vec4& position, const TargetInfo& info);
    AttackAnimChoice ChooseAttackAnimState(AttackKind kind) const;
    AttackAnimChoice ChooseAttackAnimState(const TargetInfo& info, const TargetInfo& ahead) const;
    /// The hero's animation reached an attack event.
    void OnAttackAnimEvent(int32_t eventIndex, int32_t whipVariant);
    /// With the hyper power-up, lunges at a nitro target; false when there is none.
    bool StartNitroLunge();
    void CheckTripFinish();
    void CheckSpinHits();

    /// The cheat chords; true makes the update skip its respawn, death and attack-input steps.
    bool CheckSkewCheat();

    // Collision of the creature.
    void SuspendCollision();
    void ResumeCollision();

    /// What the camera follows: the creature's position plus the focus offset, and its rotation.
    void GetCameraFocus(Vec4& position, Vec4& rotation) const;

    /// Clears the state that a death, a cheat reset or the start of play leaves behind.
    void ResetState();
    /// The second part of a reset: position copies, creature flags, map visits, the script's flag.
    void ResetPosition();

    // The ground movement, defined with it.

    /// Keeps the hero on the ground: probes along the ground axis from a copy of the creature's
    /// position and reacts to the surface. The angles are in degrees.
    void MoveGround(Vec4& position, float slidePushAngle, float steepAngle);
    void ClearGroundState();
    /// Drives, damps and integrates the body; the last step of every update.
    void StepPhysics(float dt);
    Vec4 GetGravityForce() const;
    /// Writes the sound type of the surface of that name into the player's script.
    void SetSurfaceSoundType(const String& name);
    void CheckLadder();
    /// The body's collision report and contact list, for the ground movement; both let the
    /// message go on to other handlers.
    bool OnCollisionReport(CollisionReportMessage& message) override;
    bool OnContactReport(ContactReportMessage& message) override;

private:
    explicit Player(Creature& creature);

    bool RefusesHit(int32_t reaction) const;

    void SetUpChain();
    void LogBehavior() const;
    void LoadGlowTextures();
    void MarkVisitedSections();
    void UpdateHyper();
    void RunRespawnTransition();
    void RunDeathTransition();
    void CountDownTimers(float dt);
    void TickBehavior(float dt, bool skewCheatFired);

    PlayerRequests m_requests;
    PlayerState m_state;
    PlayerTune m_tune;
    const PlayerMotionBlock* m_motionBlock = nullptr;
    const PlayerAnimBlock* m_animBlock = nullptr;

    OwnedPtr<SoundListener> m_soundListener;
    /// Keeps the sound listener where the main view hears from: at the hero.
    OwnedPtr<ViewListener> m_viewListener;
    String m_surfaceSoundName;

    WeakPtr<Creature> m_stoodOn;
    WeakPtr<Creature> m_lastAttacker;
    WeakPtr<Creature> m_tugOfWarOpponent;
    WeakPtr<Creature> m_turret;
    int32_t m_turretAttachBone = 0;

    Vec4 m_bodyAnchor;
    PointMass* m_masses[kMassCount] = {};

    /// Kept loaded while the hero lives.
    Array<RefPtr<Pixmap>> m_glowTextures{AllocKind::Player};

    ComponentSlot<TransformBlend> m_hopBlend;
    ComponentSlot<MotionParams> m_alignBlock;
    ComponentSlot<PlayerAnimRequester> m_animRequester;
    OwnedPtr<PlayerBehaviorSelector> m_selector;
    OwnedPtr<PointMassSystem> m_pointMasses;
    OwnedPtr<PlayerMoveInput> m_moveInput;
    ComponentSlot<CoIdleSpaceChecker> m_coIdleChecker;
    ComponentSlot<PlayerAttackInput> m_attackInput;
    ComponentSlot<PlayerTargetFinder> m_targetFinder;
    ComponentSlot<ConveyorAttachment> m_conveyor;
    ComponentSlot<PlatformAttachment> m_platform;
    ComponentSlot<WindAttachment> m_wind;

    PlayerBehavior* m_behavior = nullptr;
    PlayerCameraHero m_cameraHero{*this};
};

// The heroes, for the whole game.

/// The hero at the chain's player end; null before the chain exists.
Creature* GetPlayerHeroCreature();
/// The rabbit at the chain's other end, or null.
Creature* GetRabbitCreature();
/// The `Player` of the player creature, or null.
Player* GetPlayer();
/// The script objects of the two heroes, or null.
BaseCreatureScript* GetPlayerScript();
BaseCreatureScript* GetRabbitScript();
/// The hero has been put `offset` away, turned to `rotation`: the rabbit comes along.
void FollowPlacedHero(const Vec4& offset, const Vec4& rotation);
/// A foot of the creature's animation came down (0 the left): the hero's script hears of it.
void OnHeroFootDown(Creature& owner, int32_t foot);
/// The flow is done waiting for the region that the death behaviour waits for.
void MarkPlayerRegionReady();
/// Hands an attack event of the hero's animation to the `Player`, if there is one.
void OnHeroAttackAnimEvent(int32_t index, int32_t whipVariant);
/// Whether the creature's behaviour is a `Player` and the detectors may see it.
bool IsPlayerHero(const Creature* creature);
/// Turns the reverb of the creature's `Player` on or off; nothing for any creature but the hero.
void EnableHeroReverb(Creature& creature, bool on);

/// Registers the behaviour "player" with the behaviour manager and files the player behaviours'
/// factories. Called once at start-up, before the first creature class is read.
void RegisterPlayerBehaviors();
/// Sends the game creatures' hits on the player's creature to its `Player`. Once, at start-up.
void InstallPlayerHitReceiver();

}  // namespace game
