/*
 * Turns one side of an impact into the world-space form that owners receive, with details of the
 * face or the sphere that touched.
 */
#include "collision/CollisionContact.h"

#include "collision/Collideable.h"

namespace qelScene {

ContactSide ContactSide::From(const ImpactSide& side, const Vec4& normal)
{
    const Collideable& body = *side.body;
    const CollisionModel& model = body.GetModel();
    // This already is the full answer for a side with neither face nor sphere: the feature stays
    // `Other` and the kinds are the whole model's.
    ContactSide contact = {.owner = body.GetOwner(),
                           .binding = model.GetBinding(),
                           .normal = normal,
                           .kinds = model.GetKinds(),
                           .modelProperties = model.GetProperties()};
    if (side.face) {
        contact.featureKind = FeatureKind::Triangle;
        contact.triangle = model.GetWorldTriangle(*side.face, body.GetTransform(), body.GetOwner());
        contact.surfaceProperties = model.GetSurfaceProperties(side.face->surface);
    } else if (side.sphere) {
        contact.featureKind = FeatureKind::Sphere;
        contact.sphere = *side.sphere;
        // Only the copy's centre goes into the world; the radius is kept, which relies on a
        // transform without scale.
        contact.sphere.centre = MatrixTransformPoint(body.GetTransform(), side.sphere->centre);
        contact.kinds = side.sphere->kinds;
    }
    return contact;
}

}  // namespace qelScene
