#pragma once

#include "collision/BoxTree.h"
#include "collision/CollisionStep.h"
#include "collision/ExtentsLists.h"
#include "core/object/Singleton.h"

namespace qelScene {

/// Keeps every body of the game, and once per frame moves those that move. Motion is per frame: a
/// velocity is the way wanted in this step, and the game always steps by 1.
class CollisionSystem : public Singleton<CollisionSystem, AllocKind::CollManager> {
public:
    /// Without a factory, models get plain properties.
    static void Start(std::unique_ptr<CollisionPropertiesFactory> propertiesFactory = nullptr);
    /// Destroys the bodies that are left.
    static void Stop();

    void Step(float dt) { m_step.Run(dt); }

    /// Makes a body for each part of the model, and returns the owner's first. An owner that has
    /// bodies keeps them; without an owner or a model, or with no flags and no mask, there are
    /// none.
    Collideable* AddCollideables(CollisionOwner* owner, const CollisionModel* model,
                                 BodyDescription description);
    void RemoveCollideables(CollisionOwner& owner);

    /// Takes the owner's bodies out of the world, and puts them back where the owner then is.
    void SuspendCollideables(CollisionOwner& owner);
    void ResumeCollideables(CollisionOwner& owner);

    /// Gives all the owner's bodies the flags and mask of its first, with these added. Each stays
    /// static or dynamic.
    static void SetCollisionFlags(CollisionOwner& owner, uint32_t addedFlags, uint32_t addedMask);

    /// The static bodies made between these two, but for those of creatures, go into a box tree,
    /// which `treeOwner` names.
    void BeginStaticBatch() { m_batchOpen = true; }
    void EndStaticBatch(const void* treeOwner);
    /// Leaves out those that are made from now until the batch is begun again.
    void PauseStaticBatch() { m_batchOpen = false; }
    void RemoveStaticTree(const void* treeOwner);

    // For the step and the queries.

    std::span<DynamicCollideable* const> GetDynamicBodies() const { return m_dynamicBodies; }
    ExtentsLists& GetExtents() { return m_extents; }
    /// The clone of this owner, if it has one; else the system's.
    ProbeClone& ChooseProbeClone(const CollisionOwner* owner);
    static void MarkPairs(Collideable& body);

    bool HasStaticTrees() const { return !m_trees.IsEmpty(); }
    template <class Visit>
    bool AnyStaticBodyNear(const Box3& box, Visit&& visit) const
    {
        return std::ranges::any_of(
            m_trees, [&](const StaticTree& tree) { return tree.root->AnyBodyNear(box, visit); });
    }

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    class Diagnostics;

    struct StaticTree {
        BoxTree root;
        const void* owner;
    };

    explicit CollisionSystem(std::unique_ptr<CollisionPropertiesFactory> propertiesFactory);
    ~CollisionSystem();

    Collideable& AddCollideable(CollisionOwner& owner, const CollisionModel& part,
                                const BodyDescription& description);
    void TakeOutOfWorld(Collideable& body);

    /// In the order of making.
    List<Collideable*> m_bodies;
    /// Those that are not suspended.
    Array<DynamicCollideable*> m_dynamicBodies{AllocKind::CollCdLists};
    ExtentsLists m_extents;
    std::unique_ptr<CollisionModel> m_dummyModel;
    ProbeClone m_defaultClone;
    std::unique_ptr<CollisionPropertiesFactory> m_propertiesFactory;
    Array<StaticTree> m_trees{AllocKind::CollTerrTree};
    bool m_batchOpen = false;
    Array<Collideable*> m_batch{AllocKind::CollTemp};
    CollisionStep m_step{*this};
    std::unique_ptr<Diagnostics> m_diagnostics;
};

enum class CollideableMode {
    Static = 0,
    Mover = 1,
    Obstruction = 2,  ///< Dynamic too, but the planner finds ways around it.
};

struct CollideableOptions {
    bool makeProbeClone = false;
    /// Dynamic bodies then get the two probed categories, and are stopped by enemy barriers.
    bool probeFlags = false;
    bool stopOnContact = false;
};

/// `AddCollideables`, with the flags and mask that the model's defaults come to in this mode.
Collideable* CreateCollideables(CollisionOwner* owner, const CollisionModel* model,
                                CollideableMode mode, const Symbol& name,
                                CollideableOptions options = {});
Collideable* CreateCollideablesRaw(CollisionOwner* owner, const CollisionModel* model,
                                   uint32_t flags, uint32_t mask, const Symbol& name,
                                   CollideableOptions options = {});

// These do nothing for an owner that is null or has no bodies.
void DestroyCollideables(CollisionOwner* owner);
void SuspendCollision(CollisionOwner* owner);
void ResumeCollision(CollisionOwner* owner);

}  // namespace qelScene
