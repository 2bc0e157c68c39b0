/*
 * Answers questions about contacts, splines, bones and animation states, and leans a creature
 * towards a given up direction. The spline lookups read a name from collision properties and all
 * end in FindSpline, which gives null for an empty name or without a spline manager. Apart from
 * SteerAnglesTowards, which sets the creature's rotation, the functions leave their arguments
 * unchanged.
 */
#include "game/app/math/CreatureQueries.h"

#include "anim/AnimationInst.h"
#include "scene/Creature.h"
#include "world/splines/Spline.h"
#include "world/splines/SplineManager.h"

namespace game {

const String surfaces::kDeath = "Death";
const String surfaces::kLadder = "Ladder";
const String surfaces::kSlide = "Slide";
const String surfaces::kTumble = "Tumble";
const String surfaces::kHurtPlayer = "HurtPlayer";
const String surfaces::kPlatform = "Platform";
const String surfaces::kConveyor = "Conveyor";
const String surfaces::kSmashSurface = "SmashSurface";

namespace {

const Symbol kEdgeGrab = "EdgeGrab"_sym;

bool Has(const CollisionProperties* properties, const Symbol& key)
{
    return properties && properties->Has(key);
}

bool GetName(const CollisionProperties* properties, const Symbol& key, Symbol& name)
{
    return properties && properties->Get().GetSymbol(key, name);
}

}  // namespace

bool IsTouchingSurface(const String& keyword, const ContactSide& contact)
{
    const Symbol key(keyword);
    return Has(contact.surfaceProperties, key) || Has(contact.modelProperties, key);
}

bool IsTouchingEdgeGrabSurface(const ContactSide& contact)
{
    return Has(contact.modelProperties, kEdgeGrab);
}

RefPtr<Spline> FindSpline(const Symbol& name)
{
    return name && SplineManager::Exists() ? SplineManager::Get().FindSpline(name) : nullptr;
}

RefPtr<Spline> FindSplineByModelProperty(const CollisionModel* model, const Symbol& key)
{
    for (const CollisionModel* part = model; part; part = part->GetNext()) {
        if (Symbol name; GetName(part->GetProperties(), key, name)) {
            // The first part with the key decides, even if no spline has that name; later parts
            // are not tried.
            return FindSpline(name);
        }
    }
    return nullptr;
}

RefPtr<Spline> FindSplineByContactProperty(const ContactSide& contact, const String& key)
{
    // Unlike in IsTouchingSurface, surface properties hide the model's completely, even when they
    // lack the key.
    const CollisionProperties* properties =
        contact.surfaceProperties ? contact.surfaceProperties : contact.modelProperties;
    Symbol name;
    return GetName(properties, Symbol(key), name) ? FindSpline(name) : nullptr;
}

void SteerAnglesTowards(Creature& creature, const Vec4& target, float dt, float blendPercent,
                        float degreesPerSecond)
{
    constexpr float kSmallestCosine = 0.02f;

    Vec4 angles = creature.GetRotation();
    // A blend of 50 aims halfway between straight up and the target. Turning by -angles.z takes
    // out the heading, which leaves a lean about X and Y alone.
    Vec4 up = Normalize(Lerp(kAxisZ, target, blendPercent * 0.01f));
    VectorRotateZ(up, -angles.z);
    // Turning +z about X by a and then about Y by b gives (cos a * sin b, -sin a, cos a * cos b).
    // This and the division below solve that for a and b.
    const float aboutX = SafeAsin(-up.y);
    // Near a quarter turn about X the division would blow up, so the creature keeps its rotation.
    if (std::abs(std::cos(aboutX)) < kSmallestCosine) {
        return;
    }
    const float aboutY = SafeAsin(up.x / std::cos(aboutX));

    const float step = DegreesToRadians(degreesPerSecond) * dt;
    angles.x += ClampFloat(aboutX - angles.x, -step, step);
    angles.y += ClampFloat(aboutY - angles.y, -step, step);
    creature.SetRotation(angles);
}

Mat44 BoneOffsetToWorldMatrix(const Creature& creature, int bone, const Vec4& offset)
{
    Mat44 matrix = creature.GetBoneMatrix(bone);
    // The bone's matrix is applied to a point in model space, so the offset is added before the
    // transform and turns with the bone.
    matrix.SetTranslation(
        MatrixTransformPoint(matrix, creature.GetBonePosition(bone, BoneSpace::Model) + offset));
    return matrix;
}

int FindAnimStateId(const Creature& creature, const Symbol& state)
{
    const AnimationInst* animation = creature.GetAnimInst();
    // A negative index becomes 0, so callers cannot tell a missing state from the state at index
    // 0.
    return state && animation ? std::max(animation->GetDef().FindStateIndex(state), 0) : 0;
}

}  // namespace game
