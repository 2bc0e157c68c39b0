#pragma once

#include "collision/CollisionOwner.h"
#include "collision/ContactSolver.h"
#include "core/containers/List.h"

namespace qelScene {

class DynamicCollideable;
class ExtentsLists;
class ProbeClone;
struct BoxTreeNode;
struct ExtentsBox;
struct PairRecord;

/// What a body is made with, besides its place.
struct BodyDescription {
    uint32_t flags = 0;
    uint32_t mask = 0;
    Symbol name;
    // For dynamic bodies.
    bool makeProbeClone = false;
    bool stopOnContact = false;
};

/// One part of a collision model, placed in the world; this base does not move. The collision
/// system owns those that it makes.
class Collideable {
public:
    Collideable(CollisionOwner* owner, const CollisionModel& model, const Mat44& transform,
                const BodyDescription& description = {});
    virtual ~Collideable();
    Collideable(const Collideable&) = delete;
    Collideable& operator=(const Collideable&) = delete;

    CollisionOwner* GetOwner() const { return m_owner; }
    /// The body of another part of the same owner.
    Collideable* GetNextOfOwner() const { return m_nextOfOwner; }
    const CollisionModel& GetModel() const { return m_model; }
    const Mat44& GetTransform() const { return m_transform; }
    Box3 GetWorldBounds() const { return m_model.GetWorldBounds(m_transform); }
    const Symbol& GetName() const { return m_name; }
    bool IsSuspended() const { return m_suspended; }

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetMask() const { return m_mask; }
    void SetFlags(uint32_t flags, uint32_t mask);
    /// The flags of the bodies that this one, and its owner's queries, pass through as solids.
    uint32_t GetUserWord() const { return m_ignoredFlags; }
    void SetUserWord(uint32_t ignoredFlags) { m_ignoredFlags = ignoredFlags; }

    /// False for a probe clone's body.
    bool CanBeHit() const { return m_canBeHit; }
    /// The first of the bodies whose boxes overlap this one's in the extents lists.
    PairRecord* GetPairs() const { return m_pairs; }

    virtual DynamicCollideable* AsDynamic() { return nullptr; }
    virtual ProbeClone* GetProbeClone() const { return nullptr; }
    /// Where the last step left it.
    virtual const Mat44& GetResolvedTransform() const { return m_transform; }

    /// The way it really goes, and is tested along: its velocity, lifted off what it slides on.
    const BodyMotion& GetMotion() const { return m_motion; }
    const Vec4& GetVelocity() const { return m_velocity; }
    const Vec4& GetAngularVelocity() const { return m_motion.angularVelocity; }
    void ResetMotion();

    // A dynamic body can switch each of its first 16 spheres off, by the sphere's id.
    bool TestPartBit(uint32_t sphereId) const { return m_partMask & GetPartBit(sphereId); }
    void SetPartBit(uint32_t sphereId);
    void ClearPartBit(uint32_t sphereId) { m_partMask &= ~GetPartBit(sphereId); }
    /// `sphere` is one of the model's.
    bool IsSphereOn(const CollisionSphere& sphere) const
    {
        return !(m_partMask & GetPartBit(sphere));
    }

private:
    friend class CollisionSystem;
    friend class DynamicCollideable;
    friend class ExtentsLists;
    friend class ProbeClone;
    friend struct BoxTreeNode;

    uint16_t GetPartBit(uint32_t sphereId) const;
    uint16_t GetPartBit(const CollisionSphere& sphere) const
    {
        const auto index = &sphere - m_model.GetSpheres().data();
        return index < 16 ? static_cast<uint16_t>(1 << index) : 0;
    }

    Mat44 m_transform;
    BodyMotion m_motion;
    Vec4 m_velocity = kOrigin;
    const CollisionModel& m_model;
    CollisionOwner* m_owner;
    uint32_t m_flags;
    uint32_t m_mask;
    uint32_t m_ignoredFlags = 0;
    uint16_t m_partMask = 0;
    bool m_suspended = false;
    bool m_canBeHit = true;
    Symbol m_name;

    // An active body is in the extents lists, in a box tree, or waiting for one.
    ExtentsBox* m_box = nullptr;
    PairRecord* m_pairs = nullptr;
    BoxTreeNode* m_leaf = nullptr;

    Collideable* m_nextOfOwner = nullptr;
    List<Collideable*>::iterator m_placeInSystem;
};

/// A body that the step moves as its owner asks, as far as what it meets allows.
class DynamicCollideable final : public Collideable {
public:
    DynamicCollideable(CollisionOwner* owner, const CollisionModel& model, const Mat44& transform,
                       const BodyDescription& description);
    ~DynamicCollideable() override;

    DynamicCollideable* AsDynamic() override { return this; }
    ProbeClone* GetProbeClone() const override { return m_probeClone.get(); }
    const Mat44& GetResolvedTransform() const override { return m_resolved; }

    bool IsResting() const { return m_resting; }
    bool GetStopOnContact() const { return m_stopOnContact; }
    /// What it has met in this step.
    std::span<const ContactPlane> GetContactPlanes() const
    {
        return std::span(m_planes).first(m_planeCount);
    }

    // The stages of a step.

    /// Forgets the last step's contacts, and asks the owner for the motion.
    void BeginStep(float dt);
    /// Drops a motion too slight to matter.
    void ClampSleep();
    /// Moves for `time`, a little away from what it touches and from what it is about to, whose
    /// normal is `impactNormal`, if not null.
    void Advance(float time, const Vec4* impactNormal);
    /// Moves by `offset` at once, where no sweep has looked. The resolved transform moves with it,
    /// since a body that rests this frame is not written back.
    void Shift(const Vec4& offset)
    {
        m_transform.SetTranslation(m_transform.GetTranslation() + AsDirection(offset));
        m_resolved.SetTranslation(m_resolved.GetTranslation() + AsDirection(offset));
    }
    /// Slides along the plane from now on, or stops.
    void AddContact(const ContactPlane& plane);
    void EndStep() { m_resolved = m_transform; }

private:
    friend class CollisionSystem;

    using PlaneBuffer = std::array<ContactPlane, kMaxContactPlanes + 1>;

    bool AddPlane(const ContactPlane& plane);
    std::span<const ContactPlane> GetLiftedPlanes(PlaneBuffer& buffer) const;
    Vec4 GetGapNudge(float time, const Vec4* impactNormal) const;

    bool m_resting = true;
    bool m_stopOnContact;
    bool m_hasNewContact = false;
    size_t m_planeCount = 0;
    std::array<ContactPlane, kMaxContactPlanes> m_planes;
    Mat44 m_resolved;
    std::unique_ptr<ProbeClone> m_probeClone;
};

/// An ownerless body that nothing can hit. A query moves it over its sweep, and the broad phase
/// then lists the bodies nearby as its pairs. An owner that asks often has its own, which stays
/// near.
class ProbeClone {
public:
    ProbeClone(ExtentsLists& extents, const CollisionModel& dummyModel, const Symbol& name);
    ~ProbeClone();

    /// Returns the first of the pairs there.
    const PairRecord* MoveTo(const Box3& box);

private:
    ExtentsLists& m_extents;
    DynamicCollideable m_body;
};

}  // namespace qelScene
