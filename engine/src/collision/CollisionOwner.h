#pragma once

#include "collision/CollisionContact.h"

namespace qelScene {

class Creature;

enum class CollisionOwnerKind { Other = 0, Terrain = 2, Creature = 3 };

/// How a body moves over one frame.
struct BodyMotion {
    bool IsStill() const { return VectorIsNearZero(velocity) && !IsTurning(); }
    bool IsTurning() const { return !VectorIsNearZero(angularVelocity); }

    /// The turn that it makes in this part of a frame.
    Mat44 GetRotation(float time) const;
    /// Moves the matrix, and turns it about its own origin.
    Mat44 Advance(const Mat44& matrix, float time) const;

    Vec4 velocity = kOrigin;
    /// The axis, as long as the angle in radians.
    Vec4 angularVelocity = kOrigin;
};

/// What the collision system knows of a game object. The bodies that it still has go with it.
class CollisionOwner {
public:
    static constexpr int16_t kRootBone = 0;

    virtual ~CollisionOwner();
    CollisionOwner(const CollisionOwner&) = delete;
    CollisionOwner& operator=(const CollisionOwner&) = delete;

    /// The body of the model's primary part; null while it has no bodies.
    Collideable* GetFirstCollideable() const { return m_firstCollideable; }

    /// The world matrix of the part on this bone; -1 is the root too.
    virtual Mat44 GetPartMatrix(int16_t bone) const = 0;
    /// The motion that takes a part from where the last step left it to where it should be.
    virtual BodyMotion GetMotion([[maybe_unused]] PartBinding part,
                                 [[maybe_unused]] const Mat44& resolved, [[maybe_unused]] float dt)
    {
        return {};
    }

    // At most once per step, after all motion is settled. These may create and destroy bodies.
    virtual void OnSolidContacts(const SolidContactReport&) {}
    virtual void OnDetectorContacts(const ContactList&) {}

    virtual CollisionOwnerKind GetKind() const { return CollisionOwnerKind::Other; }
    virtual Creature* GetCreature() const { return nullptr; }

protected:
    CollisionOwner() = default;

private:
    friend class CollisionSystem;

    Collideable* m_firstCollideable = nullptr;
};

/// Null for no owner, and for one that is no creature's.
inline Creature* CollideableToCreature(const CollisionOwner* owner)
{
    return owner && owner->GetKind() == CollisionOwnerKind::Creature ? owner->GetCreature()
                                                                     : nullptr;
}

}  // namespace qelScene
