/*
 * Binds the three UI classes to script: the manager with its stack of screens, the part, and the
 * screen, which builds on the part. Helper functions each add one group of rows, and the Describe
 * methods at the end call them on a single binder. Templates turn a flag or an animation kind into
 * a native of its own, as script sees one plain name per function. Several names appear both as a
 * native and as a required event, so renaming one means changing both places.
 */
#include "game/bindings/ui/UIPartBindings.h"

#include "game/ui/Anim2DKinds.h"
#include "game/ui/map/BaseMapCameraScript.h"
#include "natives/render/FontNatives.h"
#include "natives/values/StringNatives.h"

namespace game {
namespace {

using Manager = UIManagerScript;
using Part = UIPartScript;
using Screen = UIScreenScript;

// The manager

UIScreenScript* Native_getscreenonstack(const Manager& manager, const Symbol& name)
{
    // The lookup is given the symbol's string form; the other manager natives need no such step
    // and are bound directly.
    return manager.GetScreenOnStack(name.ToString());
}

void BindManagerNatives(Binder<Manager>& bind)
{
    bind.Native<&Manager::AddScreen>("addscreen");
    bind.Native<&Manager::DeleteScreen>("deletescreen");
    bind.Native<&Manager::GetScreen>("getscreen");
    bind.Native<&Native_getscreenonstack>("getscreenonstack");
    bind.Native<&Manager::PushScreen>("pushscreen");
    bind.Native<&Manager::PopScreen>("popscreen");
    bind.Native<&Manager::TopScreen>("topscreen");
    bind.Native<&Manager::PrevTopScreen>("prevtopscreen");
    bind.Native<&Manager::HasScreenOnStack>("hasscreenonstack");
    bind.Native<&Manager::GainFocus>("gainfocus");
    bind.Native<&Manager::LoseFocus>("losefocus");
    bind.Native<&Manager::SetRenderIgnoreTempAlloc>("setrenderignoretempalloc");
}

// Takes the untyped BinderBase, which is enough for events; the natives above need the binder of
// the manager's own type.
void BindManagerScriptSide(BinderBase& bind)
{
    bind.Event(Manager::Send_openconversation, "openconversation");
    bind.Event(Manager::Send_opentextmessagebox, "opentextmessagebox");
    bind.Event(Manager::Send_pushlivetext, "pushlivetext");
    bind.Event(Manager::Send_opencinematicscreen, "opencinematicscreen");
    bind.Event(Manager::Send_reportmufileerror, "reportmufileerror");
    // This row uses a Call_ handle where those above use Send_ ones, though it is registered
    // through the same Event function.
    bind.Event(Manager::Call_isfrontend, "isfrontend");
    // The names from "addscreen" to "getscreenonstack" are also natives in BindManagerNatives.
    // Here they are listed as events without a handle, and the two lists have to agree in
    // spelling.
    for (const char* name : {"doc", "addscreen", "deletescreen", "getscreen", "getscreenonstack",
                             "startsplashscreen", "stopsplashscreen"}) {
        bind.RequireEvent(name);
    }
}

// The part

template <Part::Flag kFlag>
bool GetFlag(const Part& part)
{
    // The flag is a template argument and not a parameter, so every flag yields a separate
    // function that takes just the part. GetFlag<Part::kVisible>, for instance, is what script
    // calls as "isvisible".
    return part.HasFlag(kFlag);
}

// The same native sets and clears: setvisible(false) from script becomes SetFlag(kVisible, false)
// on the part.
template <Part::Flag kFlag>
void SetFlag(Part& part, bool on)
{
    part.SetFlag(kFlag, on);
}

// Here the part makes the animation from its text form, so script needs no animation value of its
// own. Native_addandrun is the counterpart for a value that already exists.
template <class Kind>
void Native_makeandrun(Part& part, const Symbol& text)
{
    part.MakeAndRunAnim2D<Kind>(text.GetText());
}

// The variant for kinds that work about a point: the origin goes in front of the text, as two
// floats.
template <class Kind>
void Native_makeandrunabout(Part& part, float originX, float originY, const Symbol& text)
{
    part.MakeAndRunAnim2D<Kind>(originX, originY, text.GetText());
}

// Kind isn't written out in the call because the argument's type decides it. The value is taken by
// const reference, so this wrapper can't alter the script's own copy.
template <class Kind>
void Native_addandrun(Part& part, const Kind& value)
{
    part.AddAndRunAnim2D(value);
}

// Asks for the movie and returns null, as no ScriptTask is made here. The return type is there for
// the Latent binding, and the call needs no part, PlayMovie being reached through the class.
ScriptTask* Native_playmovie(const Symbol& name)
{
    Part::PlayMovie(name);
    return nullptr;
}

// Takes no part, so the answer doesn't depend on which part's script asks.
BaseMapCameraScript* Native_getmapcamera()
{
    return GetMapCameraScript();
}

// A fixed answer: script that asks takes its non-debug branch whatever the build settings are.
// Native_isgmbuild is fixed in the same way, to true.
bool Native_isdebugbuild()
{
    return false;
}

bool Native_isgmbuild()
{
    return true;
}

// Eleven flags can be read and thirteen written. Script names don't follow the enumerators
// strictly: kBoundExcluded is read as "isboundexcluded" but written as "setboundexclude".
void BindFlagNatives(Binder<Part>& bind)
{
    bind.Native<&GetFlag<Part::kCanFocus>>("canfocus");
    bind.Native<&GetFlag<Part::kHasFocus>>("hasfocus");
    bind.Native<&GetFlag<Part::kVisible>>("isvisible");
    bind.Native<&GetFlag<Part::kHandlesInput>>("handlesinput");
    // The getter's name differs from its setter's, "setnotextlookup", yet both work on
    // kNoTextLookup.
    bind.Native<&GetFlag<Part::kNoTextLookup>>("dontlookuptext");
    bind.Native<&GetFlag<Part::kNoAutoLayout>>("noautolayout");
    bind.Native<&GetFlag<Part::kDisabled>>("isdisabled");
    bind.Native<&GetFlag<Part::kChecked>>("ischecked");
    bind.Native<&GetFlag<Part::kAbsoluteXY>>("isabsolutexy");
    bind.Native<&GetFlag<Part::kClampUV>>("isclampuv");
    bind.Native<&GetFlag<Part::kBoundExcluded>>("isboundexcluded");
    // A method of the part among the flag natives; it goes through neither template.
    bind.Native<&Part::KeepUIUp>("keepuiup");
    bind.Native<&SetFlag<Part::kCanFocus>>("setcanfocus");
    bind.Native<&SetFlag<Part::kHasFocus>>("sethasfocus");
    bind.Native<&SetFlag<Part::kVisible>>("setvisible");
    bind.Native<&SetFlag<Part::kHandlesInput>>("sethandlesinput");
    bind.Native<&SetFlag<Part::kNoTextLookup>>("setnotextlookup");
    bind.Native<&SetFlag<Part::kDisabled>>("setdisabled");
    bind.Native<&SetFlag<Part::kChecked>>("setchecked");
    bind.Native<&SetFlag<Part::kAbsoluteXY>>("setabsolutexy");
    bind.Native<&SetFlag<Part::kClampUV>>("setclampuv");
    bind.Native<&SetFlag<Part::kBoundExcluded>>("setboundexclude");
    bind.Native<&SetFlag<Part::kNoAutoLayout>>("setnoautolayout");
    // This flag and kNotEditable have a setter but no getter, so script can change them without
    // being able to read them back here.
    bind.Native<&SetFlag<Part::kSelectEditChildFirst>>("setselecteditchildfirst");
    bind.Native<&SetFlag<Part::kNotEditable>>("setnoteditable");
}

// Bounds, tree lookups and subpart changes all go straight to methods of the part, so their checks
// on indices and names, if needed, belong in those methods.
void BindTreeNatives(Binder<Part>& bind)
{
    bind.Native<&Part::GetLeftBounds>("getleftbounds");
    bind.Native<&Part::GetRightBounds>("getrightbounds");
    bind.Native<&Part::GetTopBounds>("gettopbounds");
    bind.Native<&Part::GetBottomBounds>("getbottombounds");
    bind.Native<&Part::ClearCache>("clearcache");
    bind.Native<&Part::GetParent>("getparent");
    bind.Native<&Part::GetScreenParent>("getscreenparent");
    bind.Native<&Part::GetSubpart>("getsubpart");
    bind.Native<&Part::GetSubpartAt>("getsubpartat");
    bind.Native<&Part::GetFirstFocusSubpart>("getfirstfocussubpart");
    bind.Native<&Part::GetSubpartBefore>("getsubpartbefore");
    bind.Native<&Part::GetSubpartAfter>("getsubpartafter");
    bind.Native<&Part::GetSubpartIndex>("getsubpartindex");
    bind.Native<&Part::AddSubpart>("addsubpart");
    bind.Native<&Part::RemoveSubpart>("removesubpart");
    bind.Native<&Part::UpdateStateOnSubparts>("updatestateonsubparts");
    bind.Native<&Part::SubpartsHandleMessage>("subpartshandlemessage");
}

// Each of the seven kinds has two rows: "makeandrun_" builds from text, "addandrun_" takes a
// finished value. The kind is part of the script name because each instantiation is bound as a
// separate native. A new kind needs both rows and a descriptor of its own.
void BindAnimationNatives(Binder<Part>& bind)
{
    bind.Native<&Part::ApplyAnimationState>("applyanimationstate");
    bind.Native<&Part::RestoreAnimationState>("restoreanimationstate");
    bind.Native<&Part::StopAllAnim2D>("stopallanim2d");
    bind.Native<&Part::RestartAllAnim2D>("restartallanim2d");
    bind.Native<&Part::KillAllAnim2D>("killallanim2d");
    bind.Native<&Part::KillAnim2D>("killanim2d");
    bind.Native<&Part::IsAnim2DDone>("isanim2ddone");
    bind.Native<&Native_makeandrun<AlphaAnim2D>>("makeandrun_alphaanim2d");
    bind.Native<&Native_addandrun<AlphaAnim2D>>("addandrun_alphaanim2d");
    bind.Native<&Native_makeandrun<TranslateXYAnim2D>>("makeandrun_translatexyanim2d");
    bind.Native<&Native_addandrun<TranslateXYAnim2D>>("addandrun_translatexyanim2d");
    // The scale and rotate kinds use the variant with an origin, for XY and UV alike, so script
    // passes two floats before the text. The alpha and translate kinds take the text alone.
    bind.Native<&Native_makeandrunabout<ScaleXYAnim2D>>("makeandrun_scalexyanim2d");
    bind.Native<&Native_addandrun<ScaleXYAnim2D>>("addandrun_scalexyanim2d");
    bind.Native<&Native_makeandrunabout<RotateXYAnim2D>>("makeandrun_rotatexyanim2d");
    bind.Native<&Native_addandrun<RotateXYAnim2D>>("addandrun_rotatexyanim2d");
    bind.Native<&Native_makeandrun<TranslateUVAnim2D>>("makeandrun_translateuvanim2d");
    bind.Native<&Native_addandrun<TranslateUVAnim2D>>("addandrun_translateuvanim2d");
    bind.Native<&Native_makeandrunabout<ScaleUVAnim2D>>("makeandrun_scaleuvanim2d");
    bind.Native<&Native_addandrun<ScaleUVAnim2D>>("addandrun_scaleuvanim2d");
    bind.Native<&Native_makeandrunabout<RotateUVAnim2D>>("makeandrun_rotateuvanim2d");
    bind.Native<&Native_addandrun<RotateUVAnim2D>>("addandrun_rotateuvanim2d");
}

void BindDrawingAndServiceNatives(Binder<Part>& bind)
{
    bind.Native<&Part::BuildPrim>("buildprim");
    bind.Native<&Part::DrawPrim>("drawprim");
    // The script name is "offsetxy", not the method's plain Offset.
    bind.Native<&Part::Offset>("offsetxy");
    bind.Native<&Part::MinZSort>("minzsort");
    bind.Native<&Part::SetXYWHBounds>("setxywhbounds");
    bind.Native<&Part::PauseGame>("pausegame");
    bind.Native<&Part::IsGamePaused>("isgamepaused");
    bind.Native<&Part::IsCinematicPlaying>("iscinematicplaying");
    bind.Native<&Native_isdebugbuild>("isdebugbuild");
    bind.Native<&Native_isgmbuild>("isgmbuild");
    bind.Native<&Part::LevelRequest>("levelrequest");
    // The only row here bound with Latent, in keeping with the ScriptTask pointer that its
    // function returns.
    bind.Latent<&Native_playmovie>("playmovie");
    bind.Native<&Native_getmapcamera>("getmapcamera");
    bind.Native<&Part::EnableRumble>("enablerumble");
    bind.Native<&Part::DisableRumble>("disablerumble");
    bind.Native<&Part::StartRumbleEffectUI>("startrumbleeffectui");
    bind.Native<&Part::StopRumbleEffect>("stoprumbleeffect");
    bind.Native<&Part::StopRumbleAll>("stoprumbleall");
    bind.Native<&Part::MenuGainFocus>("menugainfocus");
    bind.Native<&Part::MenuLoseFocus>("menulosefocus");
}

void BindPartScriptSide(BinderBase& bind)
{
    bind.Event(Part::Send_init, "init");
    bind.Event(Part::Send_addtextpart, "addtextpart");
    // "drawprim" exists in both directions: this event goes from native code to script, while the
    // native of that name lets script call Part::DrawPrim.
    bind.Event(Part::Send_drawprim, "drawprim");
    bind.Event(Part::Send_updatestate, "updatestate");
    bind.Event(Part::Send_onanim2ddone, "onanim2ddone");
    bind.Event(Part::Send_gotfocus, "gotfocus");
    bind.Event(Part::Send_lostfocus, "lostfocus");
    bind.Event(Part::Send_startbutton, "startbutton");
    bind.Event(Part::Send_selectbutton, "selectbutton");
    bind.Event(Part::Send_okbutton, "okbutton");
    bind.Event(Part::Send_backbutton, "backbutton");
    bind.Event(Part::Send_cancelbutton, "cancelbutton");
    bind.Event(Part::Send_contextbutton, "contextbutton");
    bind.Event(Part::Send_upbutton, "upbutton");
    bind.Event(Part::Send_downbutton, "downbutton");
    bind.Event(Part::Send_leftbutton, "leftbutton");
    bind.Event(Part::Send_rightbutton, "rightbutton");
    bind.Event(Part::Send_toplefttrigger, "toplefttrigger");
    bind.Event(Part::Send_toprighttrigger, "toprighttrigger");
    bind.Event(Part::Send_onhandlemessage, "onhandlemessage");
    bind.Event(Part::Call_isscreen, "isscreen");
    // All but "fittowidthheight" and "build" are also bound as natives above. Those two have no
    // native row, so this list is their only mention here. When a native such as "setvisible" is
    // renamed, its entry in this list has to follow.
    for (const char* name : {"setcanfocus",
                             "sethasfocus",
                             "setvisible",
                             "sethandlesinput",
                             "setnotextlookup",
                             "setdisabled",
                             "setchecked",
                             "setabsolutexy",
                             "setclampuv",
                             "setboundexclude",
                             "setnoautolayout",
                             "setselecteditchildfirst",
                             "setnoteditable",
                             "getleftbounds",
                             "getrightbounds",
                             "gettopbounds",
                             "getbottombounds",
                             "clearcache",
                             "fittowidthheight",
                             "addsubpart",
                             "removesubpart",
                             "buildprim",
                             "build"}) {
        bind.RequireEvent(name);
    }
}

void BindPartMembers(BinderBase& bind)
{
    bind.Member(Part::s_name, "name");
    bind.Member(Part::s_zsort, "zsort");
    bind.Member(Part::s_x, "x");
    bind.Member(Part::s_y, "y");
    bind.Member(Part::s_width, "width");
    bind.Member(Part::s_height, "height");
    // A script variable, not to be mixed up with the "handlesinput" native, which reads a flag of
    // the part.
    bind.Member(Part::s_handledInput, "handledinput");
    bind.Member(Part::s_borderLineColor, "borderlinecolor");
    bind.Member(Part::s_borderLineOffset, "borderlineoffset");
}

}  // namespace

void UIManagerScriptDescriptor::Describe(Binder& bind) const
{
    BindManagerNatives(bind);
    BindManagerScriptSide(bind);
}

// The first four helpers bind natives and need the part's typed binder; the last two get by with
// BinderBase. They pass nothing to each other except the rows collected in the binder.
void UIPartScriptDescriptor::Describe(Binder& bind) const
{
    BindFlagNatives(bind);
    BindTreeNatives(bind);
    BindAnimationNatives(bind);
    BindDrawingAndServiceNatives(bind);
    BindPartScriptSide(bind);
    BindPartMembers(bind);
}

// A screen adds no natives of its own. "init" and "isscreen" are listed by name alone because
// their handles, Send_init and Call_isscreen, are bound in the part's rows.
void UIScreenScriptDescriptor::Describe(Binder& bind) const
{
    for (const char* name : {"doc", "isscreen", "init", "open", "close"}) {
        bind.RequireEvent(name);
    }
    // "name", "zsort", "x", "y", "width" and "height" are the part's: a declaration of its own
    // would be another variable, which native code never reads.
    bind.Member(Screen::s_uiManager, "uimanager");
    // No handle means no type to deduce, so the expected type is given as the template argument,
    // here and for the text table below.
    bind.RequireMember<NTFont>("defaultfont");
    bind.RequireMember<NTStringTable>("defaulttextkeytable");
    bind.Member(Screen::s_shadeBackground, "shadebackground");
    bind.Member(Screen::s_shadeColor, "shadecolor");
    bind.Member(Screen::s_drawPreviousScreen, "drawpreviousscreen");
}

}  // namespace game
