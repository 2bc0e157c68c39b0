/*
 * Applies an animation's current values to the global 2D drawing state and later undoes that.
 * Apply switches on the kind, saves the part of the Render2D state that the kind changes into the
 * animation's own fields, evaluates, and puts the result into that state; Restore writes the saved
 * part back. An animation has one save slot, so each Apply needs its Restore before the next, and
 * animations nested on the same state must be restored in reverse order. The plain and meter kinds
 * save nothing here.
 */
#include "game/ui/Anim2DKinds.h"

#include "game/ui/widgets/UIRectScripts.h"

#include "core/math/Angle.h"

#include <cmath>

namespace game {
namespace {

/// Where the kinds differ: which transform they work on.
struct Plane {
    UITransform::Matrix (*get)();
    void (*set)(const UITransform::Matrix&);
    void (*translate)(float, float);
    void (*scale)(float, float, float, float);
    void (*rotate)(float, float, float, float);
};

// The pointers follow the order of Plane's members, so the templates below serve positions and
// texture coordinates with the same code.
constexpr Plane kXY = {Render2D::GetXYTransform, Render2D::SetXYTransform, Render2D::TranslateXY,
                       Render2D::ScaleXY, Render2D::RotateXY};
constexpr Plane kUV = {Render2D::GetUVTransform, Render2D::SetUVTransform, Render2D::TranslateUV,
                       Render2D::ScaleUV, Render2D::RotateUV};

/// Evaluates into the kind's last values, unless it is done: then they stay.
template <class Kind>
void EvaluateUnlessDone(Kind& animation, std::span<float> values)
{
    if (!animation.IsDone()) {
        animation.Evaluate(values);
    }
}

void Apply(AlphaAnim2D& animation)
{
    AlphaFields& f = animation.GetFields();
    f.savedAlpha = Render2D::GetAlpha();
    EvaluateUnlessDone(animation, {&f.alpha, 1});
    Render2D::SetAlpha(f.alpha);
}

template <class Kind>
void ApplyTranslate(Kind& animation, const Plane& plane)
{
    TranslateFields& f = animation.GetFields();
    f.saved = plane.get();
    // Evaluate fills one contiguous span, so the two fields pass through an array. It starts with
    // the last values, so a finished animation copies the same numbers back and keeps its offset.
    float values[] = {f.dx, f.dy};
    EvaluateUnlessDone(animation, values);
    f.dx = values[0];
    f.dy = values[1];
    plane.translate(f.dx, f.dy);
}

template <class Kind>
void ApplyScale(Kind& animation, const Plane& plane)
{
    ScaleFields& f = animation.GetFields();
    f.saved = plane.get();
    float values[] = {f.sx, f.sy};
    EvaluateUnlessDone(animation, values);
    f.sx = values[0];
    f.sy = values[1];
    // A scale of 1 by 1 is skipped so that an identity transform keeps its flag, and with it the
    // shorter path when vertices are mapped. The matrix is saved before this test, so Restore
    // works either way.
    if (f.sx != 1 || f.sy != 1) {
        plane.scale(f.sx, f.sy, f.originX, f.originY);
    }
}

template <class Kind>
void ApplyRotate(Kind& animation, const Plane& plane)
{
    RotateFields& f = animation.GetFields();
    f.saved = plane.get();
    EvaluateUnlessDone(animation, {&f.degrees, 1});
    // Zero degrees likewise leaves the transform alone. Otherwise the sine goes first and the
    // cosine second: 90 degrees passes about (1, 0).
    if (f.degrees != 0) {
        const float radians = DegreesToRadians(f.degrees);
        plane.rotate(std::sin(radians), std::cos(radians), f.originX, f.originY);
    }
}

}  // namespace

// The casts rest on the kind that the Anim2DOf constructor hands to the base, so kind and class
// must stay paired here, in Restore and in the deleter.
void Anim2D::Apply()
{
    switch (m_kind) {
    case Anim2DKind::Plain:
        break;
    case Anim2DKind::Alpha:
        // The qualifier is needed: inside this member function a plain Apply would find
        // Anim2D::Apply, not the function above.
        game::Apply(static_cast<AlphaAnim2D&>(*this));
        break;
    case Anim2DKind::TranslateXY:
        ApplyTranslate(static_cast<TranslateXYAnim2D&>(*this), kXY);
        break;
    case Anim2DKind::ScaleXY:
        ApplyScale(static_cast<ScaleXYAnim2D&>(*this), kXY);
        break;
    case Anim2DKind::RotateXY:
        ApplyRotate(static_cast<RotateXYAnim2D&>(*this), kXY);
        break;
    case Anim2DKind::TranslateUV:
        ApplyTranslate(static_cast<TranslateUVAnim2D&>(*this), kUV);
        break;
    case Anim2DKind::ScaleUV:
        ApplyScale(static_cast<ScaleUVAnim2D&>(*this), kUV);
        break;
    case Anim2DKind::RotateUV:
        ApplyRotate(static_cast<RotateUVAnim2D&>(*this), kUV);
        break;
    case Anim2DKind::MeterValue:
        static_cast<UIMeterValueAnim&>(*this).ApplyToMeter();
        break;
    }
}

void Anim2D::Restore()
{
    switch (m_kind) {
    case Anim2DKind::Plain:
        break;
    case Anim2DKind::Alpha:
        Render2D::SetAlpha(static_cast<AlphaAnim2D&>(*this).GetFields().savedAlpha);
        break;
    case Anim2DKind::TranslateXY:
        Render2D::SetXYTransform(static_cast<TranslateXYAnim2D&>(*this).GetFields().saved);
        break;
    case Anim2DKind::ScaleXY:
        Render2D::SetXYTransform(static_cast<ScaleXYAnim2D&>(*this).GetFields().saved);
        break;
    case Anim2DKind::RotateXY:
        Render2D::SetXYTransform(static_cast<RotateXYAnim2D&>(*this).GetFields().saved);
        break;
    case Anim2DKind::TranslateUV:
        Render2D::SetUVTransform(static_cast<TranslateUVAnim2D&>(*this).GetFields().saved);
        break;
    case Anim2DKind::ScaleUV:
        Render2D::SetUVTransform(static_cast<ScaleUVAnim2D&>(*this).GetFields().saved);
        break;
    case Anim2DKind::RotateUV:
        Render2D::SetUVTransform(static_cast<RotateUVAnim2D&>(*this).GetFields().saved);
        break;
    case Anim2DKind::MeterValue:
        break;
    }
}

void Anim2DDeleter::operator()(Anim2D* animation) const
{
    if (!animation) {
        return;
    }
    // Deleting through the kind's own class runs that class's destructor, which a delete through
    // Anim2D would do only if the base's were virtual.
    switch (animation->GetKind()) {
    case Anim2DKind::Plain:
        delete animation;
        break;
    case Anim2DKind::Alpha:
        delete static_cast<AlphaAnim2D*>(animation);
        break;
    case Anim2DKind::TranslateXY:
        delete static_cast<TranslateXYAnim2D*>(animation);
        break;
    case Anim2DKind::ScaleXY:
        delete static_cast<ScaleXYAnim2D*>(animation);
        break;
    case Anim2DKind::RotateXY:
        delete static_cast<RotateXYAnim2D*>(animation);
        break;
    case Anim2DKind::TranslateUV:
        delete static_cast<TranslateUVAnim2D*>(animation);
        break;
    case Anim2DKind::ScaleUV:
        delete static_cast<ScaleUVAnim2D*>(animation);
        break;
    case Anim2DKind::RotateUV:
        delete static_cast<RotateUVAnim2D*>(animation);
        break;
    case Anim2DKind::MeterValue:
        delete static_cast<UIMeterValueAnim*>(animation);
        break;
    }
}

float AlphaValue(AlphaAnim2D& animation)
{
    float alpha = animation.GetFields().alpha;
    // Unlike Apply, this evaluates even a finished animation.
    animation.Evaluate({&alpha, 1});
    return alpha;
}

}  // namespace game
