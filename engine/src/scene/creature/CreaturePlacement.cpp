/*
 * Keeps a creature's position, rotation and scale in step with its world matrix, and finds its
 * bones in the world. The separate values are the source: UpdateWorldMatrix composes the matrix
 * from them, and TakePlacement splits a given matrix back into them. Running the animation and
 * finding the starting pose belong here as well, as both decide where the creature or its bones
 * end up.
 */
#include "anim/AnimationInst.h"
#include "collision/CollisionSystem.h"
#include "scene/Creature.h"
#include "scene/CreatureRegion.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/components/Records.h"
#include "world/cells/Cell.h"

// Where a creature is, and where its bones are.

namespace qelScene {
namespace {

bool IsUnitScale(const Vec4& scale)
{
    constexpr float kTolerance = 0.001f;
    // Absorbs the rounding left by splitting a matrix: 1.0005 passes as 1, while 1.01 does not.
    const Vec4 error = Abs(scale - g_vecOne);
    return std::max({error.x, error.y, error.z}) <= kTolerance;
}

/// Null when the creature has no animated bone with that id.
const Bone* FindBone(const Creature& creature, int id)
{
    const Skeleton* skeleton = creature.GetModelInst().GetSkeleton();
    return creature.GetAnimInst() && skeleton ? skeleton->FindBone(id) : nullptr;
}

}  // namespace

// A creature with bodies can go back to unit scale but take no other; such a request is ignored
// and the old scale stays.
void Creature::SetScale(const Vec4& scale)
{
    if (IsUnitScale(scale)) {
        m_scale = g_vecOne;
        SetFlag(CreatureFlag::kScaled, false);
    } else if (!GetFirstCollideable()) {
        m_scale = scale;
        SetFlag(CreatureFlag::kScaled, true);
    }
}

void Creature::UpdateWorldMatrix()
{
    // Calls the base class directly, as Creature::SetMatrix would split the matrix back into the
    // values it was just made from.
    SceneObject::SetMatrix(ComposeMatrix(m_scale, m_rotation, m_position));
}

// The new values are stored first, and the matrix is rebuilt from them between suspending and
// resuming the bodies.
void Creature::SetTransform(const Vec4& position, const Vec4& angles)
{
    SetPosition(position);
    SetRotation(angles);
    // Bodies that somebody else has suspended stay so.
    const Collideable* body = GetFirstCollideable();
    CollisionOwner* const moved = body && !body->IsSuspended() ? GetCollisionOwner() : nullptr;
    SuspendCollision(moved);
    UpdateWorldMatrix();
    ResumeCollision(moved);
}

void Creature::SetTransformMatrix(const Mat44& matrix)
{
    SceneObject::SetTransform(matrix);
}

void Creature::SetMatrix(const Mat44& matrix)
{
    TakePlacement(matrix);
    SceneObject::SetMatrix(matrix);
}

void Creature::TakePlacement(const Mat44& matrix)
{
    Vec4 scale;
    DecomposeMatrix(matrix, scale, m_rotation, m_position);
    // Goes through SetScale, so the rule about creatures with bodies holds for matrices too.
    SetScale(scale);
}

void Creature::StorePreviousPosition()
{
    // TrackMovement measures from this point to see whether the creature has left its cells, so it
    // is stored together with the new placement.
    m_previousPosition = m_position;
    if (!HasFlag(CreatureFlag::kDying)) {
        PlaceInCells();
    }
}

const Mat44& Creature::GetInitialTransform()
{
    // Worked out once and then kept. Without a home region or a factory, the pose at the time of
    // the first call becomes the initial one, so an early call matters.
    if (!GetComponent<InitialPoseComponent>()) {
        Vec4 position = m_position;
        Vec4 angles = m_rotation;
        if (m_homeRegion && m_factory) {
            position = m_homeRegion->GetActorPosition(m_name.ToString(), m_factory->GetName());
            angles = m_homeRegion->GetActorRotation(m_name.ToString(), m_factory->GetName());
        }
        SetComponent(ComponentKind::InitialPose, MakeComponent<InitialPoseComponent>(
                                                     ComposeMatrix(g_vecOne, angles, position)));
    }
    return GetComponent<InitialPoseComponent>()->matrix;
}

void Creature::ResetToInitialTransform()
{
    Mat44 matrix = GetInitialTransform();
    if (AnimationInst* animation = GetAnimInst()) {
        const BoneTransform root = animation->GetBoneLocalTransform(kRootBone);
        // The root bone's local pose comes first and the placement after it: a root 5 along x
        // under an unturned pose at x = 100 puts the creature at 105. The world matrix is not
        // rebuilt here.
        matrix = ComposeMatrix(root.scale, root.rotation, root.translation) * matrix;
    }
    TakePlacement(matrix);
}

Mat44 Creature::GetBoneMatrix(int bone) const
{
    const Bone* found = FindBone(*this, bone);
    if (!found) {
        return GetWorldMatrix();
    }
    // Brings the skeleton up to date before a matrix is read from it.
    GetAnimInst()->UpdateSkeleton();
    return GetAnimInst()->GetBoneMatrix(found->ref);
}

Vec4 Creature::GetBonePosition(int bone, BoneSpace space) const
{
    const Bone* found = FindBone(*this, bone);
    const Vec4 joint = found ? AsPoint(found->pivot) : kOrigin;
    // The pivot is in model space and the bone's matrix takes it into the world. An unknown bone
    // gives the model's origin, moved by the creature's own matrix.
    return space == BoneSpace::Model ? joint : MatrixTransformPoint(GetBoneMatrix(bone), joint);
}

uint8_t Creature::RunAnimation(float& time, RootMotion* motion)
{
    // A graph that goes round clips without length never uses its time up.
    constexpr int kMaxStalls = 3;

    const RefPtr animation = GetAnimInst();
    if (!animation) {
        // Time is left untouched here, so the caller keeps all of it.
        return kClipStarted | kSequenceEnded | kNothingPlaying;
    }
    const RefPtr hold = this;
    RootMotion unusedMotion;
    LayerResults results{};
    // Each update takes what it can use from time: if the first uses 0.2 of 0.5, the next is
    // offered 0.3. The loop also ends when the base layer has nothing to play or a callback has
    // set the creature dying.
    for (int stalls = 0; time > 0 && !(results[0] & kNothingPlaying) && stalls < kMaxStalls &&
                         !HasFlag(CreatureFlag::kDying);) {
        const float offered = time;
        animation->Update(time, motion ? motion : &unusedMotion, this);
        UpdateBounds();
        animation->MergeLayerFlags(results);
        // An update that used no time counts as a stall. Stalls add up over the whole call, even
        // with progress between them.
        stalls += time >= offered;
    }
    animation->SaveLayerFlags(results);
    return results[0];
}

Symbol GetCellNameOfCreature(const Creature* creature)
{
    // A creature may stand in several cells; the first one gives the name.
    if (!creature || creature->GetDrawable().GetCells().empty()) {
        return kEmptySymbol;
    }
    return creature->GetDrawable().GetCells().front()->GetName();
}

}  // namespace qelScene
