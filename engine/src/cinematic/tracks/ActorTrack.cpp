/*
 * Runs one actor of a cinematic: reads its curves and timed commands, makes the creature that
 * stands in for it, and works out its pose, animation, sounds and effects for a given time. Bind
 * creates the double and hides the creature that it replaces; Unbind moves that creature to where
 * the double is, shows it again and destroys the double. In between, Update runs the commands,
 * which change the flags, the queue and the channels that the pose and animation methods work
 * from.
 */
#include "cinematic/tracks/ActorTrack.h"

#include "anim/AnimationInst.h"
#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "collision/CollisionQueries.h"
#include "collision/CollisionSystem.h"
#include "scene/AttrDrawable.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/script/CreatureScript.h"
#include "script/ScriptManager.h"
#include "script/ScriptNames.h"

namespace qelScene {
namespace {

constexpr int kBaseLayer = 0;
constexpr int kFirstSequence = 0;

/// How far below its path an actor looks for the floor.
constexpr float kFloorReach = 150;
/// More clips without length than any sequence has in a row.
constexpr int kMaxIdlePasses = 32;

constexpr uint32_t kReservedSize = 3 * sizeof(float);

// The ray goes straight down from the path point, so a floor above it is not found; from a height
// of 200 it reaches down to 50. The cast leaves the point of the hit in end. Without a hit the
// actor stays on its path.
Vec4 SnapToFloor(const Vec4& position)
{
    Vec4 end = position - kAxisZ * kFloorReach;
    const bool hit =
        CollisionRayCast(position, end, nullptr, nullptr, CollisionFlag::kSolid, ProbeMode::kSolid);
    return hit ? AsPoint(end) : position;
}

/// Zero, without the roll, for a direction that has no heading.
Vec4 GetRotationAlong(const Vec4& direction, float roll)
{
    // The length along the ground. The direction (1, 0, 1) gives 1, hence a pitch of -pi/4 and a
    // yaw of 0; (0, 2, 0) gives a yaw of pi/2. Straight up or down gives 0 and has no yaw to
    // derive.
    const float level = SafeSqrt(direction.x * direction.x + direction.y * direction.y);
    if (level > 0) {
        return {roll, -std::atan2(direction.z, level), std::atan2(direction.y, direction.x)};
    }
    return g_vecZero;
}

/// A long way is a cut and no motion, and leads into other cells.
void SettleAfterJump(Creature& creature)
{
    if (HasLeftItsCells(creature.GetPreviousPosition(), creature.GetPosition())) {
        creature.StorePreviousPosition();
    }
}

}  // namespace

ActorTrack::~ActorTrack()
{
    Reset();
    DestroyDouble();
}

void ActorTrack::Read(ResourceInput& input, CinematicData& cinematic)
{
    SetName(input.ReadSymbol());
    ReadKeys(input, m_path);
    ReadKeys(input, m_rollKeys);
    ReadKeys(input, m_scaleKeys);
    // Commands are resolved in here, before the look-at name, the class and the replaced name have
    // been read, so their Resolve cannot rely on these.
    ReadTimedLists(input, m_lists, cinematic, *this);
    m_lookAtName = input.ReadSymbol();
    // After a failed read the name may be meaningless, so no class is looked up by it.
    if (const Symbol className = input.ReadSymbol(); className && !input.HasFailed()) {
        m_creatureClass = FindCreatureFactory(className.ToString());
    }
    m_replacedName = input.ReadSymbol();
    input.Align(sizeof(float));
    // Passes over 12 bytes. Without this or the alignment, m_orient would be read from the wrong
    // place.
    input.Skip(kReservedSize);
    m_orient = input.ReadU8() != 0;
}

CreatureFactory* ActorTrack::GetCreatureFactory() const
{
    return m_creatureClass;
}

float ActorTrack::GetEndTime() const
{
    // Every curve and the commands count, not just the path: with a path to 4 s and a last command
    // at 6 s the track ends at 6. It is never below 0.
    return std::max({0.0f, GetLastKeyTime(m_path), GetLastKeyTime(m_rollKeys),
                     GetLastKeyTime(m_scaleKeys), GetLastKeyTime(m_lists)});
}

void ActorTrack::Update(CinematicPlayer& player, float from, float to)
{
    // What waits for a channel is served before the commands of this step run, so a request that
    // they leave waiting is looked at in the next update at the earliest.
    UpdateSounds(player, to);
    m_effectChannels.Update(
        [&](int32_t channel, EffectType& type) { PlayChannelEffect(player, channel, type, to); });
    RunTimedLists(m_lists, *this, player, from, to);
}

void ActorTrack::Reset()
{
    // Drops what commands have built up; the double and the binding stay.
    m_animating = m_looping = m_snapToFloor = false;
    m_animQueue.Clear();
    GetSoundChannels().Clear(kAllChannels);
    m_effectChannels.Clear(kAllChannels);
}

void ActorTrack::Rewind()
{
    Reset();
    if (AnimationInst* animation = GetAnimInst()) {
        // Reset has cleared m_animating, so AdvanceAnimation does not move this sequence on until
        // an animation command has come.
        animation->PlaySequence(kFirstSequence, m_double, kBaseLayer);
    }
}

// The double

Creature* ActorTrack::GetDouble() const
{
    return m_double;
}

Creature* ActorTrack::GetReplaced() const
{
    return m_replaced;
}

/// A name that finds nobody leaves the reference as it was, but replaces nobody.
void ActorTrack::Bind()
{
    Creature* found = m_replacedName ? FindCreatureByName(m_replacedName.ToString()) : nullptr;
    if (found) {
        m_replaced = found;
    }
    // Comes after m_replaced is set, because the double takes its model from that creature.
    SpawnDouble();
    // Without a double nobody is replaced; hiding the creature would leave nothing in its place.
    if (found && !m_double) {
        m_replaced = nullptr;
    }
    // Set before the script is called: if the script stops the cinematic, Unbind needs the flag to
    // undo the replacement.
    m_isReplacing = found && m_replaced;
    if (CreatureScript* script = m_isReplacing ? CreatureScript::Of(m_replaced) : nullptr) {
        CreatureScript::Send_oncinematiclink(*script);
    }
    // The script may have stopped the cinematic.
    if (m_isReplacing && m_replaced) {
        m_replaced->SetHidden(true);
    }
}

void ActorTrack::Unbind()
{
    // Cleared before the script is called, so that finding it set afterwards can only mean a new
    // Bind. In that case the creature stays hidden and the new double is kept.
    if (std::exchange(m_isReplacing, false) && m_replaced) {
        // Keeps the creature alive through its own script, whatever happens to m_replaced
        // meanwhile.
        const RefPtr<Creature> replaced = m_replaced.Get();
        if (m_double) {
            // Done before the script is told, so it already finds its creature in the final place.
            replaced->SetTransform(m_double->GetPosition(), m_double->GetRotation());
        }
        if (CreatureScript* script = CreatureScript::Of(replaced)) {
            CreatureScript::Send_oncinematicunlink(*script);
        }
        // The script may have started the cinematic again.
        if (m_isReplacing) {
            return;
        }
        replaced->SetHidden(false);
    }
    DestroyDouble();
}

void ActorTrack::SpawnDouble()
{
    DestroyDouble();
    // A track without a class or a path has no double, and still runs its commands.
    if (!m_creatureClass || !HasPath()) {
        return;
    }
    m_double = m_creatureClass->Create({
        .position = AsPoint(m_path.Front().position),
        .name = "cinematic " + m_creatureClass->GetName(),
        .scriptClass =
            ScriptManager::Get().FindClass(names::kBaseCreatureScript, names::kCreatures),
        .model = m_replaced ? m_replaced->GetModelInst().GetPart(0) : nullptr,
    });
    if (m_double) {
        // Without collideables the double cannot be hit, not even by its own search for the floor.
        DestroyCollideables(m_double->GetCollisionOwner());
    }
}

void ActorTrack::DestroyDouble()
{
    // The member is cleared before Destroy, so whoever asks for the double meanwhile gets null,
    // and a second call does nothing.
    if (Creature* creature = std::exchange(m_double, nullptr)) {
        creature->Destroy();
    }
}

// The pose

Vec4 ActorTrack::GetWorldPosition(const CinematicPlayer& player, float time) const
{
    // The path is relative to the player's origin. Floor snapping is left out, so sounds and
    // effects are placed at the height of the path.
    return MatrixTransformPoint(player.GetOrigin(), AsPoint(EvaluatePath(m_path, time).value));
}

Vec4 ActorTrack::GetFacing(const CinematicData& cinematic, const CurvePoint<Vec4>& place,
                           float time) const
{
    const ActorTrack* target = cinematic.FindActorTrack(m_lookAtName);
    // Both points are taken at the same time and in path space: from (1, 0, 0) to a target at (1,
    // 3, 0) the facing is (0, 3, 0). Without a target the actor faces the way the path runs.
    return target && target->HasPath() ? EvaluatePath(target->m_path, time).value - place.value
                                       : place.rate;
}

ActorPose ActorTrack::EvaluatePose(const CinematicPlayer& player, float time) const
{
    const Mat44& origin = player.GetOrigin();
    const CurvePoint<Vec4> place = EvaluatePath(m_path, time);
    const Vec4 position = MatrixTransformPoint(origin, AsPoint(place.value));
    // Transformed as a direction, so the origin turns it but does not shift it.
    const Vec4 facing = MatrixTransformDirection(origin, GetFacing(player.GetData(), place, time));
    return {
        .position = m_snapToFloor ? SnapToFloor(position) : position,
        .rotation = GetRotationAlong(facing, EvaluateScalarCurve(m_rollKeys, time).value),
        .scale = EvaluateScalarCurve(m_scaleKeys, time, 1).value,
    };
}

void ActorTrack::PoseDouble(ActorPose& pose) const
{
    Creature* creature = m_double;
    if (!creature) {
        return;
    }
    // The rotation is written back into pose, so the caller also sees the one that the double
    // really gets.
    if (!m_orient) {
        pose.rotation = m_replaced ? m_replaced->GetRotation() : g_vecZero;
    }
    creature->SetPosition(pose.position);
    creature->SetRotation(pose.rotation);
    creature->SetScale(g_vecOne * pose.scale);
    // The matrix is built once position, rotation and scale are all set; the jump test follows, as
    // it compares the new position with the previous one.
    creature->UpdateWorldMatrix();
    SettleAfterJump(*creature);
}

// Animation

AnimationInst* ActorTrack::GetAnimInst() const
{
    return m_double ? m_double->GetAnimInst() : nullptr;
}

void ActorTrack::PlayAnimation(const Symbol& sequence, bool loop)
{
    // Callers make sure that the double has an animation instance. The queue is left as it is.
    GetAnimInst()->PlaySequenceByName(sequence, m_double, kBaseLayer);
    m_looping = loop;
    m_animating = true;
}

void ActorTrack::QueueAnimation(const Symbol& sequence, bool loop)
{
    m_animQueue.PushBack({sequence, loop});
}

bool ActorTrack::PlayQueuedAnimation()
{
    if (m_animQueue.IsEmpty()) {
        return false;
    }
    const QueuedAnimation next = m_animQueue.PopFront();
    PlayAnimation(next.sequence, next.loop);
    return true;
}

void ActorTrack::AdvanceAnimation(float from, float to)
{
    AnimationInst* animation = GetAnimInst();
    float left = to - from;
    // Update takes the time that it uses off left, so one step can span several sequences: if a
    // clip ends 0.04 s into a step of 0.1 s, the next one in the queue gets the other 0.06 s.
    for (int idlePasses = 0; animation && m_animating && left > 0 && idlePasses < kMaxIdlePasses;) {
        const float offered = left;
        animation->Update(left, nullptr, m_double);
        m_double->UpdateBounds();
        // Counts passes in a row that use no time. A loop of clips without length would otherwise
        // never end.
        idlePasses = left < offered ? 0 : idlePasses + 1;

        // Only a sequence that does not loop gives way to the queue. Each turn takes one entry
        // off, so resetting the count cannot go on for ever; an empty queue clears m_animating and
        // ends the loop.
        if (!m_looping && (animation->GetLayerResult(kBaseLayer) & kNothingPlaying)) {
            m_animating = PlayQueuedAnimation();
            idlePasses = 0;
        }
    }
}

// Sounds and effects

void ActorTrack::PlaceSound(SoundInst& sound, const CinematicPlayer& player, float time) const
{
    sound.SetPosition(GetWorldPosition(player, time));
}

void ActorTrack::PlayChannelEffect(const CinematicPlayer& player, int32_t channel, EffectType& type,
                                   float time)
{
    EffectInst* effect = m_effectChannels.Replace(channel, type);
    if (!effect) {
        return;
    }
    effect->SetMatrix(MatrixTranslation(GetWorldPosition(player, time)));
    // Called when the effect has its place but has not started, so the hook can still adjust it.
    if (const auto hook = CinematicManager::Get().GetEffectStartedHook()) {
        hook(*effect, *this);
    }
    effect->Start();
}

}  // namespace qelScene
