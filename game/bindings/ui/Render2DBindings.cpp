/*
 * Gives script its 2D drawing: the Render2D calls for viewport, text, shapes, letterbox and
 * full-screen colour, and one shared set of natives for the 2D animation kinds. The wrappers check
 * pointers, gather loose floats into colours and positions, and fix arguments that script doesn't
 * choose. The animation natives are templates that Anim2DDescriptor::Describe instantiates for its
 * kind, and the explicit instantiations at the end produce that code for seven kinds.
 */
#include "game/bindings/ui/Render2DBindings.h"

#include "natives/render/FontNatives.h"
#include "natives/render/TextureNatives.h"

namespace game {
namespace {

// Native binds a function, so the constant needs one around it; the result is a float whatever the
// constant's type.
float Native_getscreenpixelwidth()
{
    return Render2D::kScreenWidth;
}

float Native_getscreenpixelheight()
{
    return Render2D::kScreenHeight;
}

void Native_setviewport2d(float x, float y, float width, float height)
{
    Render2D::SetViewport2D(x, y, width, height);
}

/// A height that the drawing fills in stays the native's own.
void Native_drawtext2d(const NTFont* font, const Symbol& text, float x, float y, int z, float width,
                       float height, int hAlign, int vAlign, const NTColor* colour)
{
    // Both pointers are dereferenced, so if either is null nothing is drawn. The cast on z is
    // needed because a braced initializer rejects narrowing from int to float. The final nullptr
    // is the height output that script doesn't receive.
    if (font && colour) {
        Render2D::DrawText2D(font->GetFont(), text.GetText(), Vec4{x, y, static_cast<float>(z)},
                             width, height, hAlign, vAlign, *colour, nullptr);
    }
}

void Native_drawflatrect(float x, float y, int z, float width, float height, const NTColor* colour,
                         const NTTexture* texture)
{
    // A missing texture doesn't fall back to a plain rectangle: the call is dropped, as with a
    // missing colour.
    if (colour && texture) {
        Render2D::DrawFlatRect(x, y, z, width, height, *colour, *texture);
    }
}

void Native_drawline(float x1, float y1, int z, const NTColor* colour1, float x2, float y2,
                     const NTColor* colour2)
{
    // Each end has its own colour but both share one z. If either colour is null the whole line is
    // left out.
    if (colour1 && colour2) {
        Render2D::DrawLine(x1, y1, z, *colour1, x2, y2, *colour2);
    }
}

void Native_drawletterbox(float fadeTime, float r, float g, float b, float a, float top,
                          float bottom)
{
    // The order changes here: script gives the fade time first, DrawLetterbox takes the colour
    // first. The braces build the colour in the order r, g, b, a.
    Render2D::DrawLetterbox({r, g, b, a}, fadeTime, top, bottom);
}

void Native_startfullcoloranim(float delay, float fadeIn, float hold, float fadeOut, float r,
                               float g, float b, float a)
{
    // Looping is fixed to true, so script can't ask for a single run; "stopfullcoloranim" is the
    // native bound for ending it.
    Render2D::StartFullColorAnim({r, g, b, a}, /*loop=*/true, delay, fadeIn, hold, fadeOut);
}

// The animation kinds' natives.

template <class Kind>
bool Native_isstopped(Kind& animation)
{
    return animation.IsStopped();
}

// Calling through Kind& also works for a method that Kind inherits, whereas &Kind::IsRunning would
// then have the type of a pointer to the base's method.
template <class Kind>
bool Native_isrunning(Kind& animation)
{
    return animation.IsRunning();
}

template <class Kind>
bool Native_isdone(Kind& animation)
{
    return animation.IsDone();
}

template <class Kind>
bool Native_islooping(Kind& animation)
{
    return animation.IsLooping();
}

template <class Kind>
void Native_startanim(Kind& animation)
{
    animation.Start();
}

template <class Kind>
void Native_stopanim(Kind& animation)
{
    animation.Stop();
}

template <class Kind>
void Native_resetanim(Kind& animation, int key)
{
    animation.Reset(key);
}

template <class Kind>
void Native_setloopstart(Kind& animation, int key)
{
    animation.SetLoopStart(key);
}

// Instantiated only for kinds that have SetOrigin, because Describe names it inside an if
// constexpr branch; for another kind the body wouldn't compile.
template <class Kind>
void Native_setorigin(Kind& animation, float x, float y)
{
    animation.SetOrigin(x, y);
}

template <class Kind>
void Native_apply(Kind& animation)
{
    animation.Apply();
}

template <class Kind>
void Native_restore(Kind& animation)
{
    animation.Restore();
}

}  // namespace

void Render2DDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_getscreenpixelwidth>("getscreenpixelwidth");
    bind.Native<&Native_getscreenpixelheight>("getscreenpixelheight");
    bind.Native<&Native_setviewport2d>("setviewport2d");
    bind.Native<&Native_drawtext2d>("drawtext2d");
    bind.Native<&Native_drawflatrect>("drawflatrect");
    bind.Native<&Native_drawline>("drawline");
    bind.Native<&Native_drawletterbox>("drawletterbox");
    bind.Native<&Render2D::StopLetterbox>("stopletterbox");
    bind.Native<&Render2D::IsFullColorAnimRunning>("isfullcoloranimrunning");
    bind.Native<&Native_startfullcoloranim>("startfullcoloranim");
    bind.Native<&Render2D::StopFullColorAnim>("stopfullcoloranim");
}

// All kinds get the same script names, so script handles them alike; only "setorigin" and
// "alphavalue" depend on the kind.
template <class Kind, uint32_t kSize, const char* kName>
void Anim2DDescriptor<Kind, kSize, kName>::Describe(qelScript::Binder<Kind>& bind) const
{
    // True when the call in the braces would compile for this Kind; it is never run. A kind that
    // gains a SetOrigin taking two floats gets the native with no change here.
    constexpr bool kHasOrigin = requires(Kind animation)
    {
        animation.SetOrigin(0.0f, 0.0f);
    };
    // The binder's type depends on Kind, so the word template is needed for the compiler to read
    // the following < as the start of template arguments.
    bind.template Native<&Native_startanim<Kind>>("startanim");
    bind.template Native<&Native_stopanim<Kind>>("stopanim");
    bind.template Native<&Native_resetanim<Kind>>("resetanim");
    bind.template Native<&Native_setloopstart<Kind>>("setloopstart");
    if constexpr (kHasOrigin) {
        bind.template Native<&Native_setorigin<Kind>>("setorigin");
    }
    bind.template Native<&Native_isstopped<Kind>>("isstopped");
    bind.template Native<&Native_isrunning<Kind>>("isrunning");
    bind.template Native<&Native_isdone<Kind>>("isdone");
    bind.template Native<&Native_islooping<Kind>>("islooping");
    if constexpr (std::is_same_v<Kind, AlphaAnim2D>) {
        bind.template Native<&AlphaValue>("alphavalue");
    }
    bind.template Native<&Native_apply<Kind>>("apply");
    bind.template Native<&Native_restore<Kind>>("restore");
}

// The header only declares Describe, so other source files link against the code produced here.
// Type, size and name must equal those of the header's aliases: with 48 changed in one place only,
// the alias would name a different class, whose Describe nobody defines.
template class Anim2DDescriptor<AlphaAnim2D, 48, kAlphaAnim2D>;
template class Anim2DDescriptor<TranslateXYAnim2D, 72, kTranslateXYAnim2D>;
template class Anim2DDescriptor<RotateXYAnim2D, 76, kRotateXYAnim2D>;
template class Anim2DDescriptor<ScaleXYAnim2D, 80, kScaleXYAnim2D>;
template class Anim2DDescriptor<TranslateUVAnim2D, 72, kTranslateUVAnim2D>;
template class Anim2DDescriptor<RotateUVAnim2D, 76, kRotateUVAnim2D>;
template class Anim2DDescriptor<ScaleUVAnim2D, 80, kScaleUVAnim2D>;

}  // namespace game
