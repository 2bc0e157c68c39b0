#pragma once

#include "collision/CollisionModel.h"

namespace qelScene {

class Collideable;

enum class FeatureKind { Triangle = 0, Sphere = 1, Other = 2 };

enum class ImpactKind {
    SegmentOnFace = 0,
    SphereOnFace = 1,
    SphereOnSphere = 4,
    Jammed = 5,  ///< Turning bodies that cannot be kept apart.
};

/// One of the two bodies of an impact, with the face or the sphere by which it touches.
struct ImpactSide {
    Collideable* body = nullptr;
    const CollisionFace* face = nullptr;
    const CollisionSphere* sphere = nullptr;
    /// How fast the body's turning alone takes the touching point away from the other body.
    float allowance = 0.0f;
};

/// The result of one test.
struct ImpactRecord {
    float time = 0.0f;
    /// From b's surface towards a.
    Vec4 normal;
    ImpactKind kind = ImpactKind::SegmentOnFace;
    /// How deep the sphere starts inside the face that it meets at time 0; 0 for other impacts.
    float overlap = 0.0f;
    ImpactSide a;
    ImpactSide b;
};

/// One side of a contact as owners get it, in world space. Its pointers last as long as the body.
struct ContactSide {
    static ContactSide From(const ImpactSide& side, const Vec4& normal);

    CollisionOwner* owner = nullptr;
    PartBinding binding;
    /// Out of this side's surface.
    Vec4 normal;
    FeatureKind featureKind = FeatureKind::Other;
    CFace triangle;
    CollisionSphere sphere = {.kinds = 0};
    /// The sphere's `GeometryKind` bits, else the model's.
    uint32_t kinds = 0;
    const CollisionProperties* surfaceProperties = nullptr;
    const CollisionModelProperties* modelProperties = nullptr;
};

/// What a query hit; the owner is null when that is nothing.
using CollisionHit = ContactSide;

struct CollisionContact {
    ContactSide self;
    /// Without an owner, if an earlier notice of the same frame has destroyed its bodies.
    ContactSide other;
};

using ContactList = Array<CollisionContact>;

/// Where an owner that met something solid has ended up.
struct SolidContactReport {
    /// Of the owner's root.
    Mat44 matrix;
    Vec4 velocity;
    Vec4 angularVelocity;
    const ContactList* contacts = nullptr;
};

}  // namespace qelScene
