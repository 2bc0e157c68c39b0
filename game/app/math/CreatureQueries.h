#pragma once

#include "collision/CollisionContact.h"
#include "core/math/Mat44.h"
#include "core/object/RefPtr.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"

// Small questions about creatures and what they touch.

namespace qelScene {
class Spline;
}  // namespace qelScene

namespace game {

/// Keywords of collision surfaces and models.
namespace surfaces {
extern const String kDeath;
extern const String kLadder;
extern const String kSlide;
extern const String kTumble;
extern const String kHurtPlayer;
extern const String kPlatform;
extern const String kConveyor;
extern const String kSmashSurface;
}  // namespace surfaces

/// Whether the surface, or else its model, has the keyword.
bool IsTouchingSurface(const String& keyword, const ContactSide& contact);
bool IsTouchingEdgeGrabSurface(const ContactSide& contact);

/// Null when no loaded spline has that name.
RefPtr<Spline> FindSpline(const Symbol& name);
/// The spline named under `key` by the first part that has the key. Null when there is none.
RefPtr<Spline> FindSplineByModelProperty(const CollisionModel* model, const Symbol& key);
/// The same in the keywords of the surface or, if it has none, of its model.
RefPtr<Spline> FindSplineByContactProperty(const ContactSide& contact, const String& key);

/// Leans the creature's up axis towards `target`, or the given percentage of the way there.
void SteerAnglesTowards(Creature& creature, const Vec4& target, float dt, float blendPercent,
                        float degreesPerSecond);

/// The bone's world matrix, moved to a point given beside the bone's place in the model.
Mat44 BoneOffsetToWorldMatrix(const Creature& creature, int bone, const Vec4& offset);

/// 0 for a state that the creature's animation does not have.
int FindAnimStateId(const Creature& creature, const Symbol& state);

}  // namespace game
