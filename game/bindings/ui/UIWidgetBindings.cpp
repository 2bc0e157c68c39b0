/*
 * Ties the script classes of the widgets to their C++ counterparts by name. Each Describe runs
 * against a binder and uses up to four kinds of entry: a Native gives a script name a C++
 * function, an Event pairs a name with a Send_ object, a Member pairs a static script member with
 * a variable, and the Require calls demand a declaration without tying C++ state to it. A name
 * such as "drawprim" therefore appears twice, once as a native and once as a required event. The
 * templates at the top hold what several widgets share, so a change there reaches each class that
 * uses them.
 */
#include "game/bindings/ui/UIWidgetBindings.h"

namespace game {
namespace {

using Color4 = void(float, float, float, float);

// Takes the widget by its own type. A pointer to an inherited method has the base class in its
// type, so this wrapper keeps Widget as the first parameter even where BuildPrim comes from a
// base.
template <class Widget>
void Native_buildprim(Widget& widget)
{
    widget.BuildPrim();
}

template <class Widget>
void Native_drawprim(Widget& widget)
{
    widget.DrawPrim();
}

// The corners come as pairs, first both "from" values and then both "to" values: (0, 0, 0.5, 1)
// covers the left half of the texture's u range and the whole v range.
template <class Quad>
void Native_setuv(Quad& quad, float uFrom, float vFrom, float uTo, float vTo)
{
    quad.SetUV(uFrom, vFrom, uTo, vTo);
}

template <class Quad>
void Native_setwidthheighttotexture(Quad& quad)
{
    quad.SetWidthHeightToTexture();
}

// For names whose signature is not spelled out. One that needs its types stated, such as "sliderx"
// as float(), goes through RequireEvent with a template argument instead. The parameter is
// BinderBase, so one function serves the binder of each widget.
void RequireEvents(BinderBase& bind, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        bind.RequireEvent(name);
    }
}

// Demands that the script class declares these variables as floats. No ScriptMember is filled, so
// C++ gets no access to them from here; use Member where the widget has to read or write the
// value.
void RequireFloats(BinderBase& bind, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        bind.RequireMember<float>(name);
    }
}

/// "setuv", "setwidthheighttotexture", "buildprim" and "drawprim", and the names a rectangle's
/// class declares for its scripts.
template <class Quad>
void BindQuad(Binder<Quad>& bind, bool withDoc)
{
    // The type of bind depends on Quad, so the word `template` is needed here; without it the
    // compiler would read the following `<` as a comparison. The Describe methods below have a
    // concrete Binder and can leave it out.
    bind.template Native<&Native_setuv<Quad>>("setuv");
    bind.template Native<&Native_setwidthheighttotexture<Quad>>("setwidthheighttotexture");
    bind.template Native<&Native_buildprim<Quad>>("buildprim");
    bind.template Native<&Native_drawprim<Quad>>("drawprim");
    // The shaded rectangle passes false, so its script class is not required to declare "doc".
    if (withDoc) {
        bind.RequireEvent("doc");
    }
    bind.RequireEvent("fittowidthheight");
    // The alias Color4 serves here only for its shape of four floats; the arguments are the two
    // texture corners that Native_setuv takes, not a colour.
    bind.template RequireEvent<Color4>("setuv");
    RequireEvents(bind, {"setwidthheighttotexture", "buildprim", "drawprim"});
    // The statics are looked up through Quad, so a class passed to BindQuad must offer s_uTile and
    // s_vTile, its own or inherited, or the template does not compile.
    bind.Member(Quad::s_uTile, "utile");
    bind.Member(Quad::s_vTile, "vtile");
}

/// "buildprim" and "drawprim", the names that the class must declare besides, the value that the
/// part shows, and the scale and angles that place it.
template <class Part, class Value>
void BindPlacedPart(Binder<Part>& bind, std::initializer_list<const char*> events,
                    ScriptMember<Value>& shown, const char* name)
{
    bind.template Native<&Native_buildprim<Part>>("buildprim");
    bind.template Native<&Native_drawprim<Part>>("drawprim");
    // The two natives above do not add themselves to the required events, so callers include
    // "buildprim" and "drawprim" in their lists.
    RequireEvents(bind, events);
    // The shown member is handed over by the caller because its name and value type differ between
    // parts, while the scale and angles have the same names in each Part.
    bind.Member(shown, name);
    bind.Member(Part::s_scale, "scale");
    bind.Member(Part::s_xRot, "xrot");
    bind.Member(Part::s_yRot, "yrot");
    bind.Member(Part::s_zRot, "zrot");
}

}  // namespace

// The single colour and the plain texture are what set this rectangle apart from the other two
// users of BindQuad.
void UIFlatRectScriptDescriptor::Describe(Binder& bind) const
{
    BindQuad(bind, true);
    bind.Member(UIFlatRectScript::s_flatColor, "flatcolor");
    bind.Member(UIFlatRectScript::s_texture, "texture");
}

// Four corner colours replace "flatcolor". The suffixes must stay matched to the statics: a
// swapped pair would still compile if the types agree, and would show only as wrong colours on
// screen.
void UIShadedRectScriptDescriptor::Describe(Binder& bind) const
{
    BindQuad(bind, false);
    bind.Member(UIShadedRectScript::s_colorTL, "colortl");
    bind.Member(UIShadedRectScript::s_colorTR, "colortr");
    bind.Member(UIShadedRectScript::s_colorBL, "colorbl");
    bind.Member(UIShadedRectScript::s_colorBR, "colorbr");
    bind.Member(UIShadedRectScript::s_texture, "texture");
}

// Same set as the flat rectangle, except that the picture is bound as "textureanim" and there is
// no "texture" name.
void UIFlipTextureScriptDescriptor::Describe(Binder& bind) const
{
    BindQuad(bind, true);
    bind.Member(UIFlipTextureScript::s_flatColor, "flatcolor");
    bind.Member(UIFlipTextureScript::s_textureAnim, "textureanim");
}

// Does not go through BindQuad: the meter has "drawprim" but neither "buildprim" nor the texture
// tiling names, and it binds its start and end texture coordinates as members instead.
void UIMeterRectScriptDescriptor::Describe(Binder& bind) const
{
    using Meter = UIMeterRectScript;
    bind.Native<&Native_drawprim<Meter>>("drawprim");
    bind.Native<&Meter::AnimateValueTo>("animatevalueto");
    // A name bound as an Event is not repeated in the required lists; "stopmission" and
    // "ontimerdone" below follow the same pattern.
    bind.Event(Meter::Send_onupdatevalue, "onupdatevalue");
    // "setvalue" is required but has no native in this method, unlike "drawprim" and
    // "animatevalueto", which have both.
    RequireEvents(bind, {"doc", "setvalue", "drawprim"});
    bind.RequireEvent<void(float, float)>("animatevalueto");
    bind.Member(Meter::s_units, "units");
    bind.Member(Meter::s_value, "value");
    bind.Member(Meter::s_startU, "startu");
    bind.Member(Meter::s_endU, "endu");
    bind.Member(Meter::s_startV, "startv");
    bind.Member(Meter::s_endV, "endv");
    bind.Member(Meter::s_startColor, "startcolor");
    bind.Member(Meter::s_endColor, "endcolor");
    bind.Member(Meter::s_texture, "texture");
    bind.Member(Meter::s_flipHorz, "fliphorz");
}

// The script names "sliderx" and "slidery" answer the knob's position, through GetKnobX and
// GetKnobY, and not the value of the slider, which is the member "value".
void UILineSliderScriptDescriptor::Describe(Binder& bind) const
{
    using Slider = UILineSliderScript;
    bind.Native<&Native_buildprim<Slider>>("buildprim");
    bind.Native<&Native_drawprim<Slider>>("drawprim");
    bind.Native<&Slider::GetKnobX>("sliderx");
    bind.Native<&Slider::GetKnobY>("slidery");
    RequireEvents(bind, {"doc", "init", "decslider", "incslider", "upbutton", "downbutton",
                         "leftbutton", "rightbutton", "buildprim", "drawprim"});
    bind.RequireEvent<float()>("sliderx");
    bind.RequireEvent<float()>("slidery");
    bind.Member(Slider::s_slider, "slider");
    bind.Member(Slider::s_startValue, "startvalue");
    bind.Member(Slider::s_endValue, "endvalue");
    bind.Member(Slider::s_value, "value");
    // The step is only checked for presence and type; the other slider numbers are bound as
    // members.
    RequireFloats(bind, {"incvalue"});
}

// These bindings also serve menus, whose descriptor names the list as its base. A name added here
// should not be declared again in UIMenuScriptDescriptor.
void UIListScriptDescriptor::Describe(Binder& bind) const
{
    using List = UIListScript;
    bind.RequireEnums(2);
    RequireEvents(bind, {"doc", "build"});
    // Spelled out because the event takes an argument: a reference to the part to be added, typed
    // as the common part class so that different widgets fit.
    bind.RequireEvent<void(const ScriptRef<UIPartScript>&)>("addsubpart");
    bind.Member(List::s_horzAlignment, "horzalignment");
    bind.Member(List::s_vertAlignment, "vertalignment");
    bind.Member(List::s_horzSpacing, "horzspacing");
    bind.Member(List::s_vertSpacing, "vertspacing");
    bind.Member(List::s_horzFactor, "horzfactor");
    bind.Member(List::s_vertFactor, "vertfactor");
    bind.Member(List::s_background, "background");
    bind.Member(List::s_scrollIndex, "scrollindex");
    RequireFloats(bind, {"backborderx", "backbordery"});
}

// Ties no C++ function or member to the menu. It only states the contract of the script class: the
// button and selection events, and two variables with their types.
void UIMenuScriptDescriptor::Describe(Binder& bind) const
{
    RequireEvents(bind, {"init", "gotfocus", "lostfocus", "open", "close", "selectfirstitem",
                         "setselection", "selectnextitem", "selectpreviousitem", "startbutton",
                         "okbutton", "backbutton", "cancelbutton", "contextbutton", "upbutton",
                         "downbutton", "leftbutton", "rightbutton"});
    bind.RequireMember<ScriptRef<UIPartScript>>("selecteditem");
    bind.RequireMember<bool>("skipdisabled");
}

// Only "addtohud" and "stopmission" connect to C++ here. The timer, bar and counter variables are
// checked by name and type, so renaming one in the script class conflicts with these lists.
void UIMissionScriptDescriptor::Describe(Binder& bind) const
{
    using Mission = UIMissionScript;
    bind.Native<&Mission::AddToHud>("addtohud");
    bind.Event(Mission::Send_stopmission, "stopmission");
    RequireEvents(bind, {"addtohud", "ontimedout", "oncounterdone", "onbardone"});
    // There is a helper for floats only, so the bool and Symbol names are looped over in place.
    for (const char* name : {"usestimer", "usesbar", "usescounter"}) {
        bind.RequireMember<bool>(name);
    }
    RequireFloats(bind, {"starttime", "stoptime", "barmaxvalue", "barvalue", "bartargetvalue"});
    bind.RequireMember<int32_t>("countervalue");
    bind.RequireMember<NTTexture>("baricon");
    bind.RequireMember<NTTexture>("countericon");
    for (const char* name : {"failtextkey", "passtextkey", "aborttextkey"}) {
        bind.RequireMember<Symbol>(name);
    }
}

// Base for the scroller, selector and timer, which rely on the names bound here and add only their
// own.
void UITextScriptDescriptor::Describe(Binder& bind) const
{
    using Text = UITextScript;
    bind.Native<&Native_buildprim<Text>>("buildprim");
    bind.Native<&Native_drawprim<Text>>("drawprim");
    bind.Native<&Text::GetText>("gettext");
    RequireEvents(bind, {"init", "buildprim", "drawprim"});
    // The signature has to agree with Text::GetText, bound above under the same name: no arguments
    // and a Symbol as the result.
    bind.RequireEvent<Symbol()>("gettext");
    bind.Member(Text::s_scaleX, "scalex");
    bind.Member(Text::s_scaleY, "scaley");
    bind.Member(Text::s_textWidth, "textwidth");
    bind.Member(Text::s_textHeight, "textheight");
    bind.Member(Text::s_textKey, "textkey");
    bind.Member(Text::s_textColor, "textcolor");
    bind.Member(Text::s_disabledTextColor, "disabledtextcolor");
    bind.Member(Text::s_horzAlignment, "horzalignment");
    bind.Member(Text::s_vertAlignment, "vertalignment");
    bind.Member(Text::s_textFont, "textfont");
    bind.Member(Text::s_textKeyTable, "textkeytable");
}

// Binds its own "drawprim" in addition to the text's, and leaves "buildprim" to the text.
void UITextScrollerScriptDescriptor::Describe(Binder& bind) const
{
    using Scroller = UITextScrollerScript;
    bind.Native<&Native_drawprim<Scroller>>("drawprim");
    RequireEvents(bind, {"advancetext", "drawprim"});
    bind.Member(Scroller::s_textOffset, "textoffset");
    bind.Member(Scroller::s_nextTextOffset, "nexttextoffset");
    // The scroller draws with the text's "horzalignment" and "vertalignment"; like the part's
    // members they are not declared again.
    bind.RequireMember<bool>("cancancel");
}

// The three key natives work as a set: "addtextkey" adds a key, "textkeycount" answers how many
// there are, and "gettextkeyat" takes an int32_t index. Each is required again below with its
// exact signature.
void UITextSelectorScriptDescriptor::Describe(Binder& bind) const
{
    using Selector = UITextSelectorScript;
    bind.Native<&Selector::GetTextKeyCount>("textkeycount");
    bind.Native<&Selector::AddTextKey>("addtextkey");
    bind.Native<&Selector::GetTextKeyAt>("gettextkeyat");
    RequireEvents(bind,
                  {"doc", "init", "dectext", "inctext", "leftbutton", "rightbutton", "okbutton"});
    bind.RequireEvent<int32_t()>("textkeycount");
    bind.RequireEvent<void(const Symbol&)>("addtextkey");
    bind.RequireEvent<Symbol(int32_t)>("gettextkeyat");
    bind.Member(Selector::s_textSelIndex, "textselindex");
}

// The reverse of the scroller: "buildprim" is bound for the timer itself, while "drawprim" is left
// to the text.
void UITimerScriptDescriptor::Describe(Binder& bind) const
{
    using Timer = UITimerScript;
    bind.Native<&Native_buildprim<Timer>>("buildprim");
    bind.Event(Timer::Send_ontimerdone, "ontimerdone");
    RequireEvents(bind, {"init", "buildprim"});
    bind.Member(Timer::s_time, "time");
    bind.Member(Timer::s_stopTime, "stoptime");
}

// Unlike the effect part, the model part does not require "init".
void UIModelScriptDescriptor::Describe(Binder& bind) const
{
    BindPlacedPart(bind, {"buildprim", "drawprim"}, UIModelScript::s_model, "model");
}

void UIEffectScriptDescriptor::Describe(Binder& bind) const
{
    BindPlacedPart(bind, {"init", "buildprim", "drawprim"}, UIEffectScript::s_effect, "effect");
}

// Natives of the model value itself, not of the part UIModelScript. They are plain method
// pointers, with no wrapper, and no members or required names are involved.
void UIModelDescriptor::Describe(Binder& bind) const
{
    bind.Native<&UIModel::SetPos>("setpos");
    bind.Native<&UIModel::SetRot>("setrot");
    bind.Native<&UIModel::SetScale>("setscale");
    bind.Native<&UIModel::Draw>("draw");
    bind.Native<&UIModel::Clone>("clone");
}

}  // namespace game
