#pragma once

#include "collision/Collideable.h"

namespace qelScene {

class CollisionSystem;

/// The contacts of a step by owner, in the order in which the owners had their first.
class ContactMail {
public:
    struct Box {
        CollisionOwner* owner = nullptr;
        ContactList contacts{AllocKind::CollTemp};
    };

    /// Files the contact under the owner of the impact's side a, or b.
    void FileForA(const ImpactRecord& impact);
    void FileForB(const ImpactRecord& impact);

    /// Drops the owner's mail, and blanks it in that of the others.
    void Forget(const CollisionOwner& owner);

    /// Calls `deliver(owner, contacts)` for each owner, and empties the mail.
    template <class Deliver>
    void DeliverAll(Deliver deliver)
    {
        for (const Box& box : GetBoxesInUse()) {
            if (box.owner) {
                deliver(*box.owner, box.contacts);
            }
        }
        m_boxesInUse = 0;
    }

private:
    std::span<Box> GetBoxesInUse() { return std::span(m_boxes).first(m_boxesInUse); }
    void File(const ImpactSide& self, const ImpactSide& other, const Vec4& normal);

    /// Kept from step to step, with their storage.
    Array<Box> m_boxes{AllocKind::CollTemp};
    uint32_t m_boxesInUse = 0;
};

/// One frame of the collision system: gathers the motions, reports attacks, moves the bodies from
/// impact to impact while they slide along what they meet, and tells the owners. The system keeps
/// one, so that its arrays stay warm.
class CollisionStep {
public:
    explicit CollisionStep(CollisionSystem& system) : m_system(system) {}

    void Run(float dt);

    /// For an owner whose bodies go while the owners are being told.
    void Forget(const CollisionOwner& owner);

private:
    /// After this many impacts the rest of the frame's motion is lost.
    static constexpr int kMaxPasses = 100;
    /// An impact sooner than this is resolved without moving anything.
    static constexpr float kShortestAdvance = 0.001f;

    void GatherMotion();
    void CollideDetectors();
    void CollideSolid();
    void Deliver();

    void CheckCollisions(std::span<DynamicCollideable* const> bodies, uint32_t mode);
    void CheckBody(DynamicCollideable& body, uint32_t mode);
    void CheckPair(DynamicCollideable& a, Collideable& b, uint32_t mode);
    void AdvanceTo(float time, const ImpactRecord* impact);
    void Resolve(const ImpactRecord& impact);

    CollisionSystem& m_system;
    float m_time = 0.0f;
    float m_endTime = 0.0f;
    Array<DynamicCollideable*> m_moved{AllocKind::CollTemp};
    /// Those yet to be resolved. Side a is always a dynamic body.
    Array<ImpactRecord> m_impacts{AllocKind::CollTemp};
    ContactMail m_detectorMail;
    ContactMail m_solidMail;
};

}  // namespace qelScene
