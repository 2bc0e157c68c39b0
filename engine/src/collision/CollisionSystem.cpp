/*
 * Turns collision models into bodies for their owners, and suspends, resumes and destroys them. A
 * body stays in its owner's chain and in `m_bodies` from creation to destruction, while its place
 * in the dynamic list, the open batch or the extents lists is given up on suspension. Static
 * scenery made during a batch is gathered without a box, and becomes a box tree when the batch
 * ends. The free functions at the end work out flags and forward to the one system, so `Start` has
 * to come before anything is created.
 */
#include "collision/CollisionSystem.h"

#include "core/debug/DebugRegistry.h"
#include "core/debug/DebugSystem.h"

namespace qelScene {
namespace {

using Flag = CollisionFlag;

/// A probe finds solid geometry, what can be attacked, and the separate kind.
constexpr uint32_t kProbeKinds =
    GeometryKind::kSolid | GeometryKind::kAttack | GeometryKind::kSeparate;

bool HasBodies(const CollisionOwner* owner)
{
    return owner && owner->GetFirstCollideable();
}

// Asks the owner anew at each call, so that creation and resumption both place a part where the
// owner has it at that moment.
Mat44 GetPartMatrix(const CollisionOwner& owner, const CollisionModel& part)
{
    return owner.GetPartMatrix(static_cast<int16_t>(part.GetBinding().bone));
}

}  // namespace

/// The group "Collision System", whose one table lists the dynamic bodies.
class CollisionSystem::Diagnostics final : private DebugGroup, private DebugTable {
public:
    // `DebugGroup` is the first base and so is built first; its index can already be passed to the
    // table.
    explicit Diagnostics(const CollisionSystem& system)
        : DebugGroup("Collision System"),
          DebugTable("dynamic cds", DebugGroup::GetIndex()),
          m_system(system)
    {
        if (TimerDisplay::Exists()) {
            TimerDisplay::Get().AddTimer("Collision"_sym);
        }
    }

private:
    void GetColumns(Array<DebugColumn>& columns) override { columns.PushBack({"Name"}); }
    bool First() override { return MoveTo(0); }
    bool Next() override { return MoveTo(m_row + 1); }
    void GetRow(Array<DebugValue>& cells) override
    {
        // `m_row` is not checked here, so a row may be read only after `First` or `Next` has
        // returned true.
        cells.PushBack(m_system.m_dynamicBodies[m_row]->GetName().ToString());
    }

    bool MoveTo(uint32_t row)
    {
        m_row = row;
        return row < m_system.m_dynamicBodies.GetCount();
    }

    const CollisionSystem& m_system;
    uint32_t m_row = 0;
};

void CollisionSystem::Start(std::unique_ptr<CollisionPropertiesFactory> propertiesFactory)
{
    Create(std::move(propertiesFactory));
}

void CollisionSystem::Stop()
{
    Destroy();
}

// The default clone is built from `m_extents` and the dummy model, so both have to stay declared
// before it in the class.
CollisionSystem::CollisionSystem(std::unique_ptr<CollisionPropertiesFactory> propertiesFactory)
    : m_dummyModel(CollisionModel::BuildEmpty(kProbeKinds)),
      m_defaultClone(m_extents, *m_dummyModel, "dummyProbeAcc"_sym),
      m_propertiesFactory(std::move(propertiesFactory))
{
    CollisionPropertiesFactory::Install(m_propertiesFactory.get());
    if (DebugRegistry::Exists()) {
        m_diagnostics.reset(new (AllocKind::Debug) Diagnostics(*this));
    }
}

CollisionSystem::~CollisionSystem()
{
    // Each round removes every body of the front one's owner, so the list shrinks until it is
    // empty. The owners' chains end up null, and none is left pointing to a deleted body.
    while (!m_bodies.empty()) {
        RemoveCollideables(*m_bodies.front()->GetOwner());
    }
    // Comes after the last body is gone, but before the member frees the factory, so that the
    // installed pointer does not outlive it.
    CollisionPropertiesFactory::Install(nullptr);
}

Collideable* CollisionSystem::AddCollideables(CollisionOwner* owner, const CollisionModel* model,
                                              BodyDescription description)
{
    if (!owner || !model) {
        return nullptr;
    }
    // One return serves both cases: the head of the chain is the first of the existing bodies, or
    // null for an owner without any.
    if (HasBodies(owner) || (description.flags == 0 && description.mask == 0)) {
        return owner->m_firstCollideable;
    }
    if ((description.flags & Flag::kStatic) && (description.flags & Flag::kSolid)) {
        description.flags |= Flag::kStaticSolid;
    }

    // The primary part leads the chain whatever its place in the model: with parts 1, 2, 3 and 2
    // as the primary, the chain reads 2, 1, 3.
    const CollisionModel& primary = model->GetPrimaryPart();
    Collideable* last = owner->m_firstCollideable = &AddCollideable(*owner, primary, description);
    // Only the first body may get a clone of its own, as `ChooseProbeClone` asks no other.
    description.makeProbeClone = false;
    for (const CollisionModel* part = model; part; part = part->GetNext()) {
        if (part != &primary) {
            last->m_nextOfOwner = &AddCollideable(*owner, *part, description);
            last = last->m_nextOfOwner;
        }
    }
    return owner->m_firstCollideable;
}

Collideable& CollisionSystem::AddCollideable(CollisionOwner& owner, const CollisionModel& part,
                                             const BodyDescription& description)
{
    const Mat44 matrix = GetPartMatrix(owner, part);
    Collideable* body;
    if (description.flags & Flag::kDynamic) {
        auto* dynamic =
            new (AllocKind::CollCds) DynamicCollideable(&owner, part, matrix, description);
        if (description.makeProbeClone) {
            dynamic->m_probeClone.reset(new (AllocKind::CollMisc)
                                            ProbeClone(m_extents, *m_dummyModel, description.name));
        }
        body = m_dynamicBodies.PushBack(dynamic);
    } else {
        body = new (AllocKind::CollCds) Collideable(&owner, part, matrix, description);
    }
    // The place is kept so that `RemoveCollideables` can erase the body without a search.
    body->m_placeInSystem = m_bodies.insert(m_bodies.end(), body);

    // A batch stays open over many frames, and a creature born meanwhile outlives its tree.
    const bool isScenery = (description.flags & Flag::kStatic) && !body->AsDynamic() &&
                           owner.GetKind() != CollisionOwnerKind::Creature;
    if (m_batchOpen && isScenery) {
        m_batch.PushBack(body);
    } else {
        m_extents.AddBox(*body);
    }
    return *body;
}

// Runs twice for a body that is suspended and later removed, so each removal here has to accept a
// body that is no longer there.
void CollisionSystem::TakeOutOfWorld(Collideable& body)
{
    if (DynamicCollideable* dynamic = body.AsDynamic()) {
        m_dynamicBodies.Remove(dynamic);
    } else if (!body.m_box) {
        // A static body without a box may still be waiting in the batch, and the tree must not be
        // built over a body that is gone.
        m_batch.Remove(&body);
    }
    m_extents.RemoveBox(body);
}

void CollisionSystem::RemoveCollideables(CollisionOwner& owner)
{
    // Has to come before the deletions, as undelivered contacts may still refer to these bodies.
    m_step.Forget(owner);
    while (Collideable* body = owner.m_firstCollideable) {
        // The head moves on before the body is deleted, since the link is read from the body
        // itself. It ends as null, and the owner can be given bodies again.
        owner.m_firstCollideable = body->m_nextOfOwner;
        TakeOutOfWorld(*body);
        m_bodies.erase(body->m_placeInSystem);
        delete body;
    }
}

void CollisionSystem::SuspendCollideables(CollisionOwner& owner)
{
    for (Collideable* body = owner.m_firstCollideable; body; body = body->m_nextOfOwner) {
        // A second suspension finds the flag set and does nothing. The body stays in the owner's
        // chain, so `AddCollideables` still counts it.
        if (!std::exchange(body->m_suspended, true)) {
            TakeOutOfWorld(*body);
        }
    }
}

void CollisionSystem::ResumeCollideables(CollisionOwner& owner)
{
    for (Collideable* body = owner.m_firstCollideable; body; body = body->m_nextOfOwner) {
        if (!std::exchange(body->m_suspended, false)) {
            continue;
        }
        // A tree does not follow a body to its new place.
        if (BoxTreeNode* leaf = std::exchange(body->m_leaf, nullptr)) {
            // Cut on both sides; from here on the body is held by the extents lists instead, even
            // if it was scenery.
            leaf->body = nullptr;
        }
        // The owner may have moved meanwhile. The new transform has to be set before `AddBox`,
        // which boxes the body where it stands.
        body->m_transform = GetPartMatrix(owner, body->GetModel());
        body->ResetMotion();
        m_extents.AddBox(*body);
        if (DynamicCollideable* dynamic = body->AsDynamic()) {
            // Set as well, so that no position from before the suspension is left in the body.
            dynamic->m_resolved = body->m_transform;
            m_dynamicBodies.PushBack(dynamic);
        }
    }
}

void CollisionSystem::SetCollisionFlags(CollisionOwner& owner, uint32_t addedFlags,
                                        uint32_t addedMask)
{
    if (!HasBodies(&owner)) {
        return;
    }
    constexpr uint32_t kOwnBits = Flag::kStatic | Flag::kDynamic;
    // The first body's flags replace those of the others, but for the two own bits. If the first
    // is dynamic with X, and Y is added, a static second body ends up static with X and Y.
    const uint32_t flags = (owner.m_firstCollideable->GetFlags() | addedFlags) & ~kOwnBits;
    const uint32_t mask = owner.m_firstCollideable->GetMask() | addedMask;
    for (Collideable* body = owner.m_firstCollideable; body; body = body->m_nextOfOwner) {
        body->SetFlags(flags | (body->GetFlags() & kOwnBits), mask);
    }
}

void CollisionSystem::EndStaticBatch(const void* treeOwner)
{
    // Pausing leaves the gathered bodies in `m_batch`, so a batch that was paused and begun again
    // still ends as one tree.
    m_batchOpen = false;
    const Array<Collideable*> batch = std::move(m_batch);
    if (BoxTree root = BuildBodyTree(batch)) {
        m_trees.PushBack({std::move(root), treeOwner});
    }
}

void CollisionSystem::RemoveStaticTree(const void* treeOwner)
{
    // Goes from the newest tree back and removes one per call: two trees of the same owner take
    // two calls.
    for (uint32_t index = m_trees.GetCount(); index-- > 0;) {
        if (m_trees[index].owner == treeOwner) {
            m_trees.RemoveAt(index);
            return;
        }
    }
}

ProbeClone& CollisionSystem::ChooseProbeClone(const CollisionOwner* owner)
{
    ProbeClone* own = HasBodies(owner) ? owner->GetFirstCollideable()->GetProbeClone() : nullptr;
    return own ? *own : m_defaultClone;
}

void CollisionSystem::MarkPairs(Collideable& body)
{
    // Marks only this body's own records; the twins in the other bodies' lists keep their marks.
    for (PairRecord* pair = body.GetPairs(); pair; pair = pair->next) {
        pair->marked = true;
    }
}

Collideable* CreateCollideables(CollisionOwner* owner, const CollisionModel* model,
                                CollideableMode mode, const Symbol& name,
                                CollideableOptions options)
{
    if (!model) {
        return nullptr;
    }
    uint32_t flags = model->GetDefaultFlags();
    if (mode == CollideableMode::Static) {
        const bool isObstacle =
            flags & (Flag::kSolid | Flag::kEnemyBarrier | Flag::kPlanningBarrier);
        flags |= Flag::kStatic | (isObstacle ? Flag::kStaticObstacle : 0u);
        // A static body gets no mask, and `probeFlags` has no effect on it. A solid model thus
        // comes out as solid, static and static obstacle, to which `AddCollideables` adds static
        // solid.
        return CreateCollideablesRaw(owner, model, flags, /*mask=*/0, name, options);
    }

    // Both dynamic kinds are cleared before one is set, so a model whose defaults name a mover
    // still becomes only an obstruction when that is the mode.
    flags &= ~(Flag::kStaticObstacle | Flag::kMover | Flag::kObstruction | Flag::kBlocksLight |
               Flag::kVisibleGeometry);
    flags |= Flag::kDynamic | (mode == CollideableMode::Mover ? Flag::kMover : Flag::kObstruction);
    uint32_t mask = model->GetDefaultMask();
    if (options.probeFlags) {
        flags |= Flag::kProbed | Flag::kProbedToggle;
        mask |= Flag::kEnemyBarrier;
    }
    return CreateCollideablesRaw(owner, model, flags, mask, name, options);
}

Collideable* CreateCollideablesRaw(CollisionOwner* owner, const CollisionModel* model,
                                   uint32_t flags, uint32_t mask, const Symbol& name,
                                   CollideableOptions options)
{
    return CollisionSystem::Get().AddCollideables(
        owner, model, {flags, mask, name, options.makeProbeClone, options.stopOnContact});
}

void DestroyCollideables(CollisionOwner* owner)
{
    // Stopping the system empties the owners' chains, so a later call ends at this check and does
    // not ask for a system that is gone.
    if (HasBodies(owner)) {
        CollisionSystem::Get().RemoveCollideables(*owner);
    }
}

void SuspendCollision(CollisionOwner* owner)
{
    if (HasBodies(owner)) {
        CollisionSystem::Get().SuspendCollideables(*owner);
    }
}

void ResumeCollision(CollisionOwner* owner)
{
    if (HasBodies(owner)) {
        CollisionSystem::Get().ResumeCollideables(*owner);
    }
}

}  // namespace qelScene
