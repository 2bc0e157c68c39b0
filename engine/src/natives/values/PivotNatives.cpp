/*
 * Gives scripts their operations on pivots, which form chains through their parents, and turns
 * text or resource data into initial pivots and animation reels. The position and rotation getters
 * are templates over a matrix function, so the same code answers for a pivot's own matrix and for
 * its world matrix. A PivotInit holds plain numbers, and each conversion of it allocates a new
 * node, so variables made from one initial value don't share a pivot.
 */
#include "natives/values/PivotNatives.h"

#include "anim/AnimManager.h"
#include "natives/values/VectorNatives.h"
#include "script/binding/NativeSymbolValue.h"

#include <cstdio>

namespace qelNatives {
namespace {

// A pivot without a matrix counts as the identity, so it leaves the product in GetWorldMatrix
// unchanged.
Mat44 GetOwnMatrix(const Pivot& pivot)
{
    return pivot.GetMatrix() ? *pivot.GetMatrix() : MatrixTranslation(g_vecZero);
}

// Each parent's matrix is multiplied on the right, from the nearest to the root. A pivot at
// (1,0,0) under an unrotated parent at (10,0,0) comes out at (11,0,0).
Mat44 GetWorldMatrix(const Pivot& pivot)
{
    Mat44 matrix = GetOwnMatrix(pivot);
    for (const Pivot* above = pivot.GetParent(); above; above = above->GetParent()) {
        matrix = matrix * GetOwnMatrix(*above);
    }
    return matrix;
}

template <Mat44 (*GetMatrix)(const Pivot&)>
Vec4 GetPosition(const Pivot& pivot)
{
    return GetMatrix(pivot).GetTranslation();
}

template <Mat44 (*GetMatrix)(const Pivot&)>
NTRotation GetRotation(const Pivot& pivot)
{
    return MatrixToEuler(GetMatrix(pivot));
}

void Native_setxyz(Pivot& pivot, float x, float y, float z)
{
    pivot.SetPosition({x, y, z, 1.0f});
}

void Native_setrotation(Pivot& pivot, const NTRotation& angles)
{
    pivot.SetRotation(angles);
}

void Native_setpivot(Pivot& pivot, const Vec4& position, const NTRotation& angles)
{
    pivot.SetTransform(position, angles);
}

RefPtr<Pivot> Native_getpivot(const Pivot& pivot)
{
    return pivot.GetParent();
}

void Native_attachtopivot(Pivot& pivot, const RefPtr<Pivot>& parent)
{
    // Null does not detach: the pivot then keeps the parent it has.
    if (parent) {
        parent->AttachListener(pivot);
    }
}

void Native_detachfrompivot(Pivot& pivot)
{
    if (Pivot* parent = pivot.GetParent()) {
        parent->DetachListener(pivot);
    }
}

AnimReelInit FindReel(const NativeSymbolValue& value)
{
    return {AnimManager::Get().GetAnimReel(value.name.ToString())};
}

}  // namespace

std::optional<PivotInit> PivotInit::ParseText(const char* text)
{
    Vec4 p;
    Vec4 degrees;
    // Text that doesn't yield all six numbers is refused. "(1,2,3),(0,90,0)" gives the position
    // (1,2,3) and a y angle of about 1.571 radians.
    if (std::sscanf(text, "(%f,%f,%f),(%f,%f,%f)", &p.x, &p.y, &p.z, &degrees.x, &degrees.y,
                    &degrees.z) != 6) {
        return std::nullopt;
    }
    return PivotInit{p, NTRotation::FromDegrees(degrees.x, degrees.y, degrees.z)};
}

PivotInit PivotInit::Read(ResourceInput& input)
{
    // Braces evaluate from left to right, which guarantees that the position is read before the
    // angles.
    return {PositionInit::Read(input), RotationInit::Read(input)};
}

PivotInit::operator RefPtr<Pivot>() const
{
    return new (AllocKind::RefCountObj) MatrixPivot(AsPoint(position), angles);
}

void PivotDescriptor::Construct(void* place, const void* initial)
{
    // Without initial data the variable still gets a node of its own, not a null reference that
    // its first native call would trip over.
    static constexpr PivotInit kIdentity;
    ValueDescriptor::Construct(place, initial ? initial : &kIdentity);
}

void PivotDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_setxyz>("setxyz");
    bind.Native<&Pivot::SetPosition>("setposition");
    bind.Native<&Native_setrotation>("setrotation");
    bind.Native<&Native_setpivot>("setpivot");
    bind.Native<&GetPosition<GetOwnMatrix>>("getposition");
    bind.Native<&GetRotation<GetOwnMatrix>>("getrotation");
    bind.Native<&GetPosition<GetWorldMatrix>>("getworldposition");
    bind.Native<&GetRotation<GetWorldMatrix>>("getworldrotation");
    bind.Native<&Native_getpivot>("getpivot");
    bind.Native<&Native_attachtopivot>("attachtopivot");
    bind.Native<&Native_detachfrompivot>("detachfrompivot");
}

std::optional<AnimReelInit> AnimReelInit::ParseText(const char* text)
{
    const AnimReelInit initial = FindReel(*NativeSymbolValue::ParseText(text));
    // An unknown reel fails the parse, whereas Read hands on a null reel.
    return initial.reel ? std::optional(initial) : std::nullopt;
}

AnimReelInit AnimReelInit::Read(ResourceInput& input)
{
    return FindReel(NativeSymbolValue::Read(input));
}

}  // namespace qelNatives
