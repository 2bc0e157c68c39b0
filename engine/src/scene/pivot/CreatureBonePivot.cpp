/*
 * Keeps a pivot's matrix on a creature's joint by means of a helper thread that is linked to the
 * creature's own. The helper's update calls Refresh, which recomputes the matrix and then tells
 * the listeners. Once the creature is gone or dying the helper is stopped, and the last matrix
 * stays.
 */
#include "scene/pivot/CreatureBonePivot.h"

#include "scene/Creature.h"

namespace qelScene {

/// Refreshes a bone pivot whenever the creature's thread, to which it is linked, has run.
class CreaturePivot final : public Thread {
public:
    explicit CreaturePivot(CreatureBonePivot& pivot) : m_pivot(pivot) {}

    float GetInterval() const override { return 10; }
    const char* GetName() const override { return "CreaturePivot"; }

private:
    RunPhase OnStart(StartMode) override { return RunPhase::OnDemand; }

    bool Update(float) override
    {
        m_pivot.Refresh();
        return false;
    }

    CreatureBonePivot& m_pivot;
};

namespace {

/// The bone's axes, with their origin at its joint.
Mat44 GetJointMatrix(const Creature& creature, int bone)
{
    Mat44 matrix = creature.GetBoneMatrix(bone);
    // The joint's model-space position is carried through the bone matrix while that still has its
    // own translation, which the result then replaces.
    matrix.SetTranslation(
        MatrixTransformPoint(matrix, creature.GetBonePosition(bone, BoneSpace::Model)));
    return matrix;
}

}  // namespace

CreatureBonePivot::CreatureBonePivot(Creature& creature, int bone)
    : Pivot(&m_transform),
      m_task(MakeRef<CreaturePivot>(AllocKind::QelThread, *this)),
      m_creature(&creature),
      m_bone(bone),
      m_transform(GetJointMatrix(creature, bone))
{
    // The helper is started only here, when `m_transform` and the other members are set.
    m_task->Link(creature.GetThread());
    m_task->Start();
}

CreatureBonePivot::~CreatureBonePivot()
{
    // The helper refers to this pivot without owning it, so it must not run once the pivot has
    // gone.
    m_task->Stop();
}

void CreatureBonePivot::Refresh()
{
    if (m_creature) {
        m_creature->GetThread().Sync();
    }
    // The weak pointer is tested again, as the creature may have gone during the sync.
    if (!m_creature || m_creature->HasFlag(CreatureFlag::kDying)) {
        m_task->Stop();
        return;
    }
    m_transform = GetJointMatrix(*m_creature, m_bone);
    NotifyListeners();
}

}  // namespace qelScene
