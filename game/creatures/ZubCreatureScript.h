#pragma once

#include "collision/CollisionContact.h"
#include "core/containers/SList.h"
#include "core/object/WeakPtr.h"
#include "game/creatures/BodyEvents.h"
#include "game/creatures/HitInfo.h"
#include "natives/values/VectorValues.h"
#include "scene/script/CreatureScript.h"

namespace qelScene {
struct SoundStartedMessage;
}
namespace qelNatives {
class NTCreatureList;
}

namespace game {

class BaseCameraScript;
class CreaturePhysicsScript;

/// The native side of every game creature's script: walkers and the heroes' scripts, projectiles,
/// platforms, machines and emitters derive from it. Besides what a `CreatureScript` does, it keeps
/// its creature's position, hears its collisions, deals and takes hits through the attack and
/// get-hit spheres of collision models, ticks while its physics body moves and can run its own
/// animation. The collector owns it; the creature reaches it through `Creature::GetScriptObject`.
class ZubCreatureScript : public CreatureScript {
public:
    /// What a subclass's float starts out as.
    static constexpr float kDefaultSubclassFloat = 2.0f;
    /// A terrain contact whose normal rises less than this is steep.
    static constexpr float kSteepNormalZ = 0.5f;
    /// The animation layer that lip sync plays on.
    static constexpr int kLipSyncLayer = 9;

    explicit ZubCreatureScript(ScriptClass* scriptClass);

    /// The creature's script if it is one of these; else null, as for no creature.
    static ZubCreatureScript* Of(const Creature* creature);
    /// Whether the object's class is "zubcreaturescript" or one that extends it.
    static bool IsOne(const ScriptObject& object);

    // The script object's life.

    void PrepareStart(int value) override;
    bool WantsTick() const override;
    /// Steps the state's body, counts the recent attackers down and runs the animation that it
    /// drives itself. Asks for no `PostTick`.
    bool Tick(float dt) override;
    /// Handles the engine's collision and contact reports and the start of sounds; any other
    /// message is left to others.
    bool HandleMessage(CreatureMessage& message) override;
    /// The physics body's, while it has one.
    Vec4 GetVelocity() const override;
    /// These two also let the script run the creature's animation from then on.
    ScriptTask* PlayAnimation(const Symbol& name, int count) override;
    void StartAnimation(const Symbol& name) override;

    /// Null unless its "physics" member holds a body.
    CreaturePhysicsScript* GetPhysics() const;
    /// Where the creature was at the last tick, or at the start.
    const Vec4& GetCachedPosition() const { return m_position; }
    bool WasTouchedThisTick() const { return m_touchedThisTick; }
    bool HadSteepContactThisTick() const { return m_steepContactThisTick; }

    // Hits. The contact's first side is ours, its second the other creature's.

    /// Whether our part may hit the touched part of that creature.
    bool CanHit(const Creature* touched, const ContactSide& touchedPart) const;
    /// Whether our part is an attack sphere that is switched on.
    bool IsAttackPartActive(const ContactSide& ourPart) const;
    /// Asks the script for its hit data and sends the hit to the touched creature.
    void DeliverHit(Creature& touched, const ContactSide& touchedPart);
    /// Takes the hit unless it is taken already, is on a switched-off sphere or comes from a recent
    /// attacker; the scripts hear of it at the next update. Returns whether it took it.
    bool ReceiveHit(HitInfo& hit);

    /// `seconds` of the script's time, from now.
    void AddRecentAttacker(Creature& attacker, float seconds);
    bool IsRecentAttacker(const Creature* creature) const;
    void UpdateRecentAttackers(float dt);

    // The natives of the script class, in script order. Angles are degrees. Those that need the
    // script's creature do nothing without one, and answer zero, false or null.

    /// The velocity with which the rabbit would fly away from the hero.
    Vec4 GetBunnyVel(float scale) const;
    void ApplyVelInCreatureDir(Creature* creature, const Vec4& velocity, float scale);
    void ApplyVelFromPosOntoCreature(const Vec4& from, Creature* target, float horizontal,
                                     float vertical);
    void ApplyVelFromPos(const Vec4& from, float horizontal, float vertical);
    static BaseCameraScript* GetCamera();
    static Creature* GetPlayer();
    /// An empty reference clears the player; one to a creature that has died changes nothing.
    static void SetPlayer(const WeakPtr<Creature>& creature);
    static bool IsPlayer(Creature* creature);
    Creature* Myself() const { return GetCreature(); }
    /// 0 when either is missing.
    float GetDistanceToCreature(const Creature* creature) const;
    static NTCreatureList GetCreaturesInClass(const Symbol& className);
    Creature* GetClosestCreatureInGroup(const Symbol& group) const;
    Array<WeakPtr<Creature>> GetClosestCreaturesInGroup(float range, const Symbol& group) const;
    static Vec4 GetPositionOfCreature(Creature* creature);
    static Vec4 GetRootPositionOfCreature(Creature* creature);
    /// In radians.
    static NTRotation GetRotationOfCreature(Creature* creature);
    static void HideCreature(Creature* creature, bool hide);
    static void KillCreature(Creature* creature);
    void AttackCreature(Creature* target, float damage, int hitType);
    void SetAsEnemyDown();
    void SetAsEnemyUp();
    void SetAsEnemyBlocking(bool blocking);
    void RegisterForDynamicAvoidance(float radius, float extra);
    void UnregisterForDynamicAvoidance();
    bool CanSeeCreature(Creature* target, float horizontalFov, float verticalFov,
                        float range) const;
    bool CreatureInViewVolume(Creature* target, float horizontalFov, float verticalFov,
                              float range) const;
    void BecomeVisibleForCreatureDetectors();
    void ToggleAttackSphere(int sphere, bool enabled);
    void ToggleGetHitSphere(int sphere, bool enabled);
    void ToggleSolidSphere(int part, bool enabled);
    /// Turns the creature for as long as the script waits.
    ScriptTask* Rotate(float degreesPerSecond, int axis);
    static float DistanceBetween(const Vec4& a, const Vec4& b);
    void Teleport(const Vec4& position, const NTRotation& rotation);
    /// Drops the creature where it stands; the arguments are not used.
    void TeleportOnGround(const Vec4& position, const NTRotation& rotation);
    Vec4 LocalOffsetToWorldPos(const Vec4& offset) const;
    static void LevelRequest(const Symbol& level);
    /// Plays nothing, and does not keep the script waiting.
    static ScriptTask* PlayMovie(const Symbol& movie);
    void RegisterAsDoor(const Symbol& name);
    static void EnableRumble();
    static void DisableRumble();
    static void StartRumbleEffect(const Symbol& effect);
    static void StopRumbleEffect(const Symbol& effect);
    static void StopRumbleAll();
    /// (0, 0, 500) when either is missing.
    static Vec4 CalcHitVel(Creature* from, Creature* to, float horizontal, float vertical);

    // Events and functions of the script class. A creature travels as a weak reference.

    static inline ScriptEvent<void(Creature* held)> Send_ontugofwarstart;
    static inline ScriptEvent<void(int code)> Send_ontugofwarend;
    static inline ScriptEvent<void(float rate)> Send_ontugofwaranimchanged;
    static inline ScriptEvent<void()> Send_ontugofwarforcemin;
    static inline ScriptEvent<void()> Send_ontugofwarforcemax;
    static inline ScriptEvent<void()> Send_ontugofwarforceascend;
    static inline ScriptEvent<void()> Send_ontugofwarforcedescend;
    static inline ScriptEvent<void(int direction)> Send_onturretmovedirchanged;
    static inline ScriptEvent<void()> Send_onturretfire;
    static inline ScriptEvent<void(int value)> Send_onturretpostfire;

    /// The reports of a walker's moves; those with a flag say whether the move reached its goal.
    using MoveReport = ScriptEvent<void(bool result)>;
    using MoveNotice = ScriptEvent<void()>;
    static inline MoveReport Send_onmovetoposstart;
    static inline MoveReport Send_onmovetoposfinish;
    static inline MoveReport Send_onmoveturntoposstart;
    static inline MoveReport Send_onmoveturntoposfinish;
    static inline MoveReport Send_onmovetocreaturestart;
    static inline MoveReport Send_onmovetocreaturefinish;
    static inline MoveReport Send_onmoveawaycreaturestart;
    static inline MoveReport Send_onmoveawaycreaturefinish;
    static inline MoveReport Send_onbackawaycreaturestart;
    static inline MoveReport Send_onbackawaycreaturefinish;
    static inline MoveReport Send_onturntocreaturefinish;
    static inline MoveReport Send_onturntoposfinish;
    static inline MoveReport Send_onturntoanglefinish;
    static inline MoveReport Send_onsurroundcreaturefinish;
    static inline MoveReport Send_onwanderstop;
    static inline MoveReport Send_onfleecreaturecower;
    static inline MoveReport Send_onsurroundhavenewpath;
    static inline MoveNotice Send_onwanderstart;
    static inline MoveNotice Send_onfleecreatureflee;
    static inline MoveNotice Send_onstartcombatmove;
    static inline MoveNotice Send_onstartchasemove;
    static inline MoveNotice Send_oncombatwalkforward;
    static inline MoveNotice Send_oncombatwalkleft;
    static inline MoveNotice Send_oncombatwalkright;
    static inline MoveNotice Send_oncombatwalkbackwards;

    /// The word is always 0.
    static inline ScriptEvent<void(int zero)> Send_collidewithplayer;
    static inline auto& Send_oncreaturecollide = BodyEvents::Send_oncreaturecollide;
    static inline auto& Send_onterraincollide = BodyEvents::Send_onterraincollide;
    /// To the attacker, with its own hit data, when the target took the hit or blocked it.
    static inline ScriptEvent<void(HitRecord hit)> Send_onattack;
    static inline ScriptEvent<void(HitRecord hit)> Send_onblock;
    static inline auto& Send_onstoppedmoving = BodyEvents::Send_onstoppedmoving;
    static inline auto& Send_oncollide = BodyEvents::Send_oncollide;
    static inline ScriptEvent<void(int message)> Send_onintmsg;
    /// Looked up for the creature detectors, which never report: nothing sends them.
    static inline ScriptEvent<void()> Send_oncreaturedetectorenter;
    static inline ScriptEvent<void()> Send_oncreaturedetectorexit;
    /// A signal box is known to scripts by a number.
    static inline ScriptEvent<void(int box, int message)> Send_onsignalbox;
    static inline ScriptEvent<void()> Send_onfootenter;
    static inline ScriptEvent<void()> Send_onfootexit;

    static inline ScriptEvent<bool(int hitId)> Call_isgrapplesphere;
    static inline ScriptEvent<bool(int hitId)> Call_ishighvoltagegrapplesphere;
    /// Not 0 when a walker should steer around the other creature.
    static inline ScriptEvent<int(Creature* other)> Call_handleshouldavoid;
    /// True when the script has dealt with being crushed, which ends the contact walk.
    static inline ScriptEvent<bool(Creature* crusher)> Call_handlecrushedby;
    /// Asked of a door's script.
    static inline ScriptEvent<bool()> Call_islocked;

    // Members of the script class.

    static inline ScriptMember<ScriptRef<CreaturePhysicsScript>> s_physics;
    static inline ScriptMember<bool> s_updateAnims;
    static inline ScriptMember<bool> s_wantBunnyMessages;
    /// Seconds for which an attacker cannot hit again.
    static inline ScriptMember<float> s_delayBetweenAttacks;

protected:
    ~ZubCreatureScript() override = default;

    /// Whether the script is to run its creature's animation itself, now.
    bool RunsOwnAnimation() const;
    /// What a contact of a collision report does; a walker also reports its first touch of ground.
    void OnCollision(const CollisionContact& contact);

    // For subclasses to give a meaning to.
    uint32_t m_subclassWord = 0;
    uint8_t m_subclassBytes[4] = {};
    float m_subclassFloat = kDefaultSubclassFloat;

private:
    struct RecentAttacker {
        WeakPtr<Creature> creature;
        float secondsLeft;
    };

    bool HandleCollisionReport(const SolidContactReport& report);
    bool HandleContactReport(const ContactList& contacts);
    void HandleLipSync(const SoundStartedMessage& message);
    void CachePosition();

    bool m_touchedThisTick = false;
    bool m_steepContactThisTick = false;
    Vec4 m_position = kOrigin;
    SList<RecentAttacker, AllocKind::Game> m_recentAttackers;
};

}  // namespace game
