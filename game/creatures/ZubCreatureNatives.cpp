/*
 * Implements script natives that push, find, hide, kill, attack and move creatures, or that pass
 * requests on to the camera, rumble, level and door services. Natives that work on the script's
 * own creature look it up at each call and do nothing, or answer zero, false or an empty result,
 * when there is none. Pushes and hit velocities share LevelVelocity, and both sight tests share
 * MakeViewLimits. AttackCreature feeds SendHitToCreature, the same path that contact hits take, so
 * the target's refusals apply to it as well.
 */
#include "collision/Collideable.h"
#include "collision/CollisionSystem.h"
#include "core/log/Log.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/math/GameMath.h"
#include "game/app/state/DoorRegistry.h"
#include "game/creatures/HeroChainServices.h"
#include "game/creatures/SignalManager.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/motion/MotionTasks.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "natives/creature/CreatureNatives.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/senses/CreatureGroup.h"
#include "scene/senses/LineOfSight.h"
#include "scene/senses/ProximitySet.h"

// The natives of "zubcreaturescript" that are more than a call.

namespace game {
namespace {

/// What "calchitvel" answers without both creatures: straight up.
constexpr Vec4 kDefaultHitVelocity{0, 0, 500, 0};
/// How far above itself a creature is lowered onto the ground from.
constexpr float kGroundProbeHeight = 20.0f;

// The bits that mark an enemy that is down, and one that does not block.
constexpr uint32_t kEnemyDownUserBit = 0x20000;
// Goes into the collideable's flags and mask, whereas the bit above goes into its user word.
constexpr uint32_t kEnemyDownFlag = 0x1000000;
// The sense is reversed: the bit is set while the enemy does not block.
constexpr uint32_t kEnemyNotBlockingFlag = 0x8000000;

/// The level direction from one point to another, or zero.
Vec4 LevelDirection(const Vec4& from, const Vec4& to)
{
    // Height is dropped before normalizing, so a slope does not shorten the result: from (0, 0, 0)
    // to (3, 4, 12) gives (0.6, 0.8, 0).
    Vec4 offset = to - from;
    offset.z = 0;
    return Normalize(offset);
}

/// (d.x * horizontal, d.y * horizontal, vertical) for the level direction d.
Vec4 LevelVelocity(const Vec4& from, const Vec4& to, float horizontal, float vertical)
{
    // For the direction (0.6, 0.8, 0), a horizontal speed of 100 and a vertical one of 50 give
    // (60, 80, 50). When one point is straight above the other, only the vertical part remains.
    const Vec4 direction = LevelDirection(from, to);
    return {direction.x * horizontal, direction.y * horizontal, vertical, 0};
}

/// Both fields of view are whole angles in degrees, split evenly to either side.
ViewLimits MakeViewLimits(float horizontalFov, float verticalFov, float range)
{
    // A field of 90 degrees becomes 45 to either side, about 0.785 radians.
    const float yaw = DegreesToRadians(horizontalFov / 2);
    const float pitch = DegreesToRadians(verticalFov / 2);
    return {.minDistance = 0,
            .maxDistance = range,
            .yawLeft = yaw,
            .yawRight = yaw,
            .pitchUp = pitch,
            .pitchDown = pitch};
}

/// Sets or clears the bits in both the flags and the category mask.
void ChangeFlagsAndMask(Collideable& body, uint32_t bits, bool on)
{
    // Bits outside the given ones keep their value: flags of 0x1 with 0x1000000 turned on become
    // 0x1000001, and turning it off gives 0x1 again.
    const auto change = [&](uint32_t word) { return on ? word | bits : word & ~bits; };
    body.SetFlags(change(body.GetFlags()), change(body.GetMask()));
}

/// Stands for a movie that a creature's script asks for, which no player shows: it is over at once.
class PlayMovieWait final : public ScriptTask {
public:
    explicit PlayMovieWait(const Symbol& movie) : m_movie(movie) {}

    bool IsRunning() const override { return m_running; }
    void Abort() override { m_running = false; }
    void Update(float) override {}

private:
    bool m_running = false;
    String m_movie;
};

}  // namespace

Vec4 ZubCreatureScript::GetBunnyVel(float scale) const
{
    constexpr float kBunnySpeed = 500;
    const Creature* hero = GetPlayerCreature();
    const Creature* rabbit = GetChainRabbit();
    // The fallback is returned as it is; the scale has no part in it.
    if (!hero || !rabbit) {
        return GetChainRabbitVelocity();
    }
    Vec4 toRabbit = AsDirection(rabbit->GetPosition() - hero->GetPosition());
    // Halving the height before normalizing flattens the aim but leaves the speed alone. With a
    // scale of 1, an offset of (3, 0, 8) becomes (3, 0, 4), then (0.6, 0, 0.8), and the result is
    // (300, 0, 400).
    toRabbit.z *= 0.5f;
    return Normalize(toRabbit) * (scale * kBunnySpeed);
}

void ZubCreatureScript::ApplyVelInCreatureDir(Creature* creature, const Vec4& velocity, float scale)
{
    if (!creature || !GetPhysics()) {
        return;
    }
    // Only the length of the velocity counts; the direction is the x axis of the given creature's
    // rotation. A velocity of (0, 3, 4) with a scale of 2 pushes at speed 10. The push goes to
    // this script's own physics, not to the creature passed in.
    GetPhysics()->ApplyVel(EulerToAxisX(creature->GetRotation()) * (Length(velocity) * scale));
}

void ZubCreatureScript::ApplyVelFromPosOntoCreature(const Vec4& from, Creature* target,
                                                    float horizontal, float vertical)
{
    const BaseCreatureScript* script = target ? target->GetScriptObject() : nullptr;
    // The cast below relies on this test, so a target whose script is of an unrelated class is
    // left alone.
    if (!script || !script->IsA(GetClass()->GetName().key)) {
        return;
    }
    const auto& other = static_cast<const ZubCreatureScript&>(*script);
    if (CreaturePhysicsScript* physics = other.GetPhysics()) {
        // The direction runs from the given point to the target, so a positive horizontal speed
        // pushes the target away from the point and a negative one pulls it closer.
        physics->ApplyVel(LevelVelocity(from, target->GetPosition(), horizontal, vertical));
    }
}

void ZubCreatureScript::ApplyVelFromPos(const Vec4& from, float horizontal, float vertical)
{
    const Creature* creature = GetCreature();
    if (!creature || !GetPhysics()) {
        return;
    }
    // The same push as in ApplyVelFromPosOntoCreature, but on the script's own creature.
    GetPhysics()->ApplyVel(LevelVelocity(from, creature->GetPosition(), horizontal, vertical));
}

BaseCameraScript* ZubCreatureScript::GetCamera()
{
    const CameraManager* cameras = CameraManager::Get();
    return cameras ? cameras->GetScript() : nullptr;
}

Creature* ZubCreatureScript::GetPlayer()
{
    return GetPlayerCreature();
}

void ZubCreatureScript::SetPlayer(const WeakPtr<Creature>& creature)
{
    // The hero that a new player replaces is destroyed, so a dead one must not stand for none.
    const WeakHandle* handle = creature.GetHandle();
    // A missing handle means that the script passed no creature, and this clears the player. A
    // handle whose object is gone makes the cast below yield null, and the current player stays.
    if (!handle) {
        SetPlayerCreature(nullptr);
    } else if (auto* player = dynamic_cast<Creature*>(handle->GetObject())) {
        SetPlayerCreature(player);
    }
}

bool ZubCreatureScript::IsPlayer(Creature* creature)
{
    return creature && IsPlayerCreature(creature);
}

float ZubCreatureScript::GetDistanceToCreature(const Creature* creature) const
{
    const Creature* own = GetCreature();
    // Zero also stands for a missing creature, so a caller that compares distances has to rule
    // that out first, as the group searches below do.
    return own && creature ? Distance(own->GetPosition(), creature->GetPosition()) : 0.0f;
}

NTCreatureList ZubCreatureScript::GetCreaturesInClass(const Symbol& className)
{
    // An empty or unknown name gives no factory, and the answer is then an empty list.
    CreatureFactory* factory =
        className.IsEmpty() ? nullptr : FindCreatureFactory(className.ToString());
    Array<WeakPtr<Creature>> found(AllocKind::Game);
    if (factory) {
        for (const RefPtr<Creature>& creature : CreatureManager::Get().GetAllCreatures()) {
            // Creatures on their way out are left out although the manager still lists them.
            // Comparing factories matches only creatures that belong to this very factory.
            if (!creature->HasFlag(CreatureFlag::kDying) && creature->GetFactory() == factory) {
                found.PushBack(WeakPtr<Creature>(creature.Get()));
            }
        }
    }
    return NTCreatureList(std::move(found));
}

Creature* ZubCreatureScript::GetClosestCreatureInGroup(const Symbol& group) const
{
    const Creature* own = GetCreature();
    CreatureGroup* members = own ? FindCreatureGroup(group) : nullptr;
    if (!members) {
        return nullptr;
    }
    // Done before the walk because it changes the list that the loop goes through.
    members->RemoveDeadMembers();
    Creature* closest = nullptr;
    float closestDistance = 0;
    for (const WeakPtr<Creature>& member : members->GetMembers()) {
        Creature* creature = member.Get();
        if (!creature || creature == own) {
            continue;
        }
        const float distance = GetDistanceToCreature(creature);
        // The first candidate is taken at whatever distance, so the starting zero never competes.
        // On a tie the earlier member stays: distances of 7, 4 and 4 pick the second.
        if (!closest || distance < closestDistance) {
            closest = creature;
            closestDistance = distance;
        }
    }
    return closest;
}

Array<WeakPtr<Creature>> ZubCreatureScript::GetClosestCreaturesInGroup(float range,
                                                                       const Symbol& group) const
{
    Array<WeakPtr<Creature>> found(AllocKind::Game);
    const Creature* own = GetCreature();
    CreatureGroup* members = own ? FindCreatureGroup(group) : nullptr;
    if (!members) {
        return found;
    }
    members->RemoveDeadMembers();
    for (const WeakPtr<Creature>& member : members->GetMembers()) {
        Creature* creature = member.Get();
        // A member exactly at the range is left out. The result keeps the order of the group and
        // is not sorted by distance.
        if (creature && creature != own && GetDistanceToCreature(creature) < range) {
            found.PushBack(member);
        }
    }
    return found;
}

Vec4 ZubCreatureScript::GetPositionOfCreature(Creature* creature)
{
    return creature ? creature->GetPosition() : g_vecZero;
}

Vec4 ZubCreatureScript::GetRootPositionOfCreature(Creature* creature)
{
    // This reads the initial transform, where GetPositionOfCreature reads the present position.
    return creature ? creature->GetInitialTransform().GetTranslation() : g_vecZero;
}

NTRotation ZubCreatureScript::GetRotationOfCreature(Creature* creature)
{
    return creature ? creature->GetRotation() : g_vecZero;
}

void ZubCreatureScript::HideCreature(Creature* creature, bool hide)
{
    if (!creature) {
        return;
    }
    // Collision is suspended or resumed only when the state changes, so hiding a creature twice
    // suspends it once and a single show brings it back.
    const bool hidden = creature->HasFlag(CreatureFlag::kHidden);
    if (hide && !hidden) {
        SuspendCollision(creature->GetCollisionOwner());
    } else if (!hide && hidden) {
        // The matrix is brought up to date first, so that collision resumes where the creature
        // stands now, even if it moved while hidden.
        creature->UpdateWorldMatrix();
        ResumeCollision(creature->GetCollisionOwner());
    }
    creature->SetHidden(hide);
}

void ZubCreatureScript::KillCreature(Creature* creature)
{
    if (creature) {
        const Vec4& p = creature->GetPosition();
        LogChannel(Channel::Game)
            .Printf("creature: %s killed at (%.1f, %.1f, %.1f)\n", creature->GetName().GetText(),
                    p.x, p.y, p.z);
    }
    // The creature leaves the signal boxes before it is killed, so a signal sent while it is
    // ending no longer reaches its script.
    if (const SignalManager* signals = SignalManager::Get()) {
        signals->RemoveListenerEverywhere(creature);
    }
    // The namespace is needed: the bare name would find this member function and call it without
    // end.
    qelScene::KillCreature(creature);
}

void ZubCreatureScript::AttackCreature(Creature* target, float damage, int hitType)
{
    if (!target) {
        return;
    }
    HitInfo hit;
    hit.m_hitData = Call_gethitdata(*this);
    // Reaction and damage replace whatever "gethitdata" filled in, while a source that the script
    // has named is kept. Without a record the two arguments are lost and the hit goes out with no
    // data, which ReceiveHit refuses.
    if (const HitRecord record = hit.GetRecord()) {
        record[HitRecord::reaction] = hitType;
        record[HitRecord::damage] = damage;
        if (!record[HitRecord::source].Get()) {
            record[HitRecord::source] = GetCreature();
        }
    }
    SendHitToCreature(*target, hit);
}

void ZubCreatureScript::SetAsEnemyDown()
{
    Collideable* body = GetCreature() ? GetCreature()->GetFirstCollideable() : nullptr;
    // The mark lives in three words of the first collideable: the user word, the flags and the
    // mask. SetAsEnemyUp has to clear the same three. Calling this twice changes nothing more.
    if (body) {
        body->SetUserWord(body->GetUserWord() | kEnemyDownUserBit);
        ChangeFlagsAndMask(*body, kEnemyDownFlag, true);
    }
}

void ZubCreatureScript::SetAsEnemyUp()
{
    Collideable* body = GetCreature() ? GetCreature()->GetFirstCollideable() : nullptr;
    if (body) {
        // Only the bit for being down is cleared; the rest of the user word belongs to other uses
        // and is kept.
        body->SetUserWord(body->GetUserWord() & ~kEnemyDownUserBit);
        ChangeFlagsAndMask(*body, kEnemyDownFlag, false);
    }
}

void ZubCreatureScript::SetAsEnemyBlocking(bool blocking)
{
    if (Collideable* body = GetCreature() ? GetCreature()->GetFirstCollideable() : nullptr) {
        // Blocking clears the bit and not blocking sets it, hence the negation.
        ChangeFlagsAndMask(*body, kEnemyNotBlockingFlag, !blocking);
    }
}

void ZubCreatureScript::RegisterForDynamicAvoidance(float radius, float extra)
{
    if (Creature* creature = GetCreature()) {
        AddProximitySphere(*creature, radius, extra);
    }
}

void ZubCreatureScript::UnregisterForDynamicAvoidance()
{
    if (Creature* creature = GetCreature()) {
        RemoveProximitySphere(*creature);
    }
}

bool ZubCreatureScript::CanSeeCreature(Creature* target, float horizontalFov, float verticalFov,
                                       float range) const
{
    // The namespace picks the free function; the bare name would find this member. It gets both
    // creatures, whereas CreatureInViewVolume below hands on only positions, limits and angles.
    return qelScene::CanSeeCreature(GetCreature(), target,
                                    MakeViewLimits(horizontalFov, verticalFov, range));
}

bool ZubCreatureScript::CreatureInViewVolume(Creature* target, float horizontalFov,
                                             float verticalFov, float range) const
{
    const Creature* own = GetCreature();
    if (!own || !target) {
        return false;
    }
    // The cone is centred on the creature's own rotation about z and x. Nothing that stands
    // between the two creatures is passed in, so an obstacle cannot change the answer.
    return InViewCone(own->GetPosition(), target->GetPosition(),
                      MakeViewLimits(horizontalFov, verticalFov, range), own->GetRotation().z,
                      own->GetRotation().x);
}

void ZubCreatureScript::BecomeVisibleForCreatureDetectors()
{
    // This records the visibility as asked for by a script, and no native here takes it back.
    SetDetectorVisibility(GetCreature(), DetectorVisibility::kScripted);
}

void ZubCreatureScript::ToggleAttackSphere(int sphere, bool enabled)
{
    if (Creature* creature = GetCreature()) {
        // IsAttackPartActive asks the creature about this sphere at each contact, so contacts of a
        // disabled one deliver no hit.
        creature->ToggleAttackSphere(static_cast<uint32_t>(sphere), enabled);
    }
}

void ZubCreatureScript::ToggleGetHitSphere(int sphere, bool enabled)
{
    if (Creature* creature = GetCreature()) {
        // ReceiveHit asks for this state when a hit arrives. A hit accepted earlier is still
        // reported on the next frame, even if the sphere is disabled in between.
        creature->ToggleGetHitSphere(static_cast<uint32_t>(sphere), enabled);
    }
}

void ZubCreatureScript::ToggleSolidSphere(int part, bool enabled)
{
    if (Creature* creature = GetCreature()) {
        creature->SetCollisionPartBit(static_cast<uint32_t>(part), enabled);
    }
}

ScriptTask* ZubCreatureScript::Rotate(float degreesPerSecond, int axis)
{
    // The task takes the axis before the speed, the reverse of this function's own order. The new
    // task is handed to the caller.
    return new (AllocKind::ScriptInst) RotateTask(*this, axis, degreesPerSecond);
}

float ZubCreatureScript::DistanceBetween(const Vec4& a, const Vec4& b)
{
    return Distance(a, b);
}

void ZubCreatureScript::Teleport(const Vec4& position, const NTRotation& rotation)
{
    if (Creature* creature = GetCreature()) {
        creature->SetTransform(position, rotation);
    }
}

void ZubCreatureScript::TeleportOnGround([[maybe_unused]] const Vec4& position,
                                         [[maybe_unused]] const NTRotation& rotation)
{
    if (Creature* creature = GetCreature()) {
        creature->DropToGround(kGroundProbeHeight);
    }
}

Vec4 ZubCreatureScript::LocalOffsetToWorldPos(const Vec4& offset) const
{
    const Creature* creature = GetCreature();
    if (!creature) {
        return g_vecZero;
    }
    Vec4 turned = AsDirection(offset);
    // The turn about y has to come before the one about z, since swapping them gives another point
    // when both angles are nonzero. Rotation about x has no part. Without rotation, an offset of
    // (10, 0, 0) from a creature at (100, 50, 0) gives (110, 50, 0).
    VectorRotateY(turned, creature->GetRotation().y);
    VectorRotateZ(turned, creature->GetRotation().z);
    return AsPoint(turned + creature->GetPosition());
}

void ZubCreatureScript::LevelRequest(const Symbol& level)
{
    // Without a game flow the request is dropped and not kept for later.
    if (GameFlowBase* flow = GetGameFlow()) {
        flow->RequestLevel(level);
    }
}

ScriptTask* ZubCreatureScript::PlayMovie(const Symbol& movie)
{
    return new (AllocKind::ScriptInst) PlayMovieWait(movie);
}

void ZubCreatureScript::RegisterAsDoor(const Symbol& name)
{
    DoorRegistry::Get().Register(this, name);
}

void ZubCreatureScript::EnableRumble()
{
    // The manager is fetched at each call and may be absent, in which case this and the other
    // rumble natives do nothing.
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->Enable();
    }
}

void ZubCreatureScript::DisableRumble()
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->Disable();
    }
}

void ZubCreatureScript::StartRumbleEffect(const Symbol& effect)
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->PlayEffect(effect);
    }
}

void ZubCreatureScript::StopRumbleEffect(const Symbol& effect)
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->StopEffect(effect);
    }
}

void ZubCreatureScript::StopRumbleAll()
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->StopAll();
    }
}

Vec4 ZubCreatureScript::CalcHitVel(Creature* from, Creature* to, float horizontal, float vertical)
{
    // With either creature missing, both speeds are ignored and the answer is (0, 0, 500).
    // Otherwise, from (0, 0, 0) to (0, 10, 5) with speeds of 300 and 200 gives (0, 300, 200). The
    // velocity is only returned; applying it is left to the script.
    if (!from || !to) {
        return kDefaultHitVelocity;
    }
    return LevelVelocity(from->GetPosition(), to->GetPosition(), horizontal, vertical);
}

}  // namespace game
