#include "sample/scripts/Scripts.h"
#include "tests/support/natives/NativeWorld.h"

namespace sample {
namespace {

/// Seconds in which the pause screen fades in.
constexpr const char* kPauseFadeIn = "{fadein 2,-1, (0.0,0.3), (1.0,0.0)}";
constexpr int kChoiceCount = 3;
/// In front of the world, the pause screen in front of the HUD, both behind the letterbox.
constexpr int kHudDepth = 40;
constexpr int kPauseDepth = 60;
constexpr double kChoiceTop = 0.38;
constexpr double kChoiceStep = 0.12;

AsmValue Colour(float r, float g, float b, float a)
{
    return NativeFloats({r, g, b, a});
}

// The listings keep one statement of the script to a line.
// clang-format off

/// Claims the action that reached the handler.
AsmCode& Claim(AsmCode& code)
{
    return code.Push(true).Set("handledinput");
}

/// The whole screen is the viewport of what its parts draw.
AsmCode& FillScreen(AsmCode& code, const char* screen, const char* name)
{
    return code
        .Get(screen).FieldRef("name").Push(name).Store()
        .Get(screen).FieldRef("x").Push(0.0).Store()
        .Get(screen).FieldRef("y").Push(0.0).Store()
        .Get(screen).FieldRef("width").Push(1.0).Store()
        .Get(screen).FieldRef("height").Push(1.0).Store();
}

/// A bar of the hero's health at the top left; Start opens the pause screen.
void AssembleHudScreen(ScriptAssembler& scripts)
{
    AsmClass& hud = scripts.Class(kHudScreen, "uiscreenscript")
        .Member("render", "render2d")
        .Member("plain", "texture")
        .Member("frame", "color", Colour(0.1f, 0.1f, 0.15f, 0.8f))
        .Member("health", "color", Colour(0.85f, 0.15f, 0.2f, 1));
    hud.Function("isscreen", kBool).Push(true).ReturnValue();
    hud.Event("drawprim")
        .Push(0.04).Push(0.04).Get("zsort").Push(0.34).Push(0.06).Get("frame").Get("plain")
        .Get("render").CallOn("drawflatrect")
        .Push(0.05).Push(0.05).Get("zsort").Push(1).Subtract().Push(0.25).Push(0.04)
        .Get("health").Get("plain").Get("render").CallOn("drawflatrect");
    // Not while a cinematic plays: Start pauses that by itself.
    Claim(hud.Event("startbutton")
        .Call("iscinematicplaying").Not().JumpIfFalse("end")
        .Push(kPauseScreen).Get("uimanager").CallOn("getscreen")
        .Get("uimanager").CallOn("pushscreen")
        .Get("uimanager").CallOn("gainfocus")
        .Push(true).Call("pausegame").Pop()
        .Label("end"));
}

/// Three choices over the shaded game; up and down move between them, OK or Start resumes.
void AssemblePauseScreen(ScriptAssembler& scripts)
{
    AsmClass& pause = scripts.Class(kPauseScreen, "uiscreenscript")
        .Member("render", "render2d")
        .Member("plain", "texture")
        .Member("choice", kInt)
        .Member("panel", "color", Colour(0.15f, 0.2f, 0.35f, 0.9f))
        .Member("line", "color", Colour(0.45f, 0.5f, 0.6f, 1))
        .Member("chosen", "color", Colour(1, 0.85f, 0.3f, 1));
    pause.Function("isscreen", kBool).Push(true).ReturnValue();
    pause.Event("gotfocus").Push(0).Set("choice").Call("makeandrun_alphaanim2d", {kPauseFadeIn});
    pause.Event("drawprim")
        .Push(0.3).Push(0.3).Get("zsort").Push(0.4).Push(0.42).Get("panel").Get("plain")
        .Get("render").CallOn("drawflatrect")
        .Push(0.34).Push(kChoiceTop).Get("zsort").Push(1).Subtract().Push(0.32).Push(0.06)
        .Get("line").Get("plain").Get("render").CallOn("drawflatrect")
        .Push(0.34).Push(kChoiceTop + kChoiceStep).Get("zsort").Push(1).Subtract().Push(0.32)
        .Push(0.06).Get("line").Get("plain").Get("render").CallOn("drawflatrect")
        .Push(0.34).Push(kChoiceTop + 2 * kChoiceStep).Get("zsort").Push(1).Subtract().Push(0.32)
        .Push(0.06).Get("line").Get("plain").Get("render").CallOn("drawflatrect")
        .Push(0.32)
        .Get("choice").Convert(ScriptTypeKind::Float).Push(kChoiceStep).Multiply()
        .Push(kChoiceTop).Add()
        .Get("zsort").Push(2).Subtract().Push(0.02).Push(0.06)
        .Get("chosen").Get("plain").Get("render").CallOn("drawflatrect");
    Claim(pause.Event("downbutton")
        .Get("choice").Push(1).Add().Push(kChoiceCount).Modulo().Set("choice"));
    Claim(pause.Event("upbutton")
        .Get("choice").Push(kChoiceCount - 1).Add().Push(kChoiceCount).Modulo().Set("choice"));
    for (const char* resume : {"okbutton", "startbutton"}) {
        Claim(pause.Event(resume)
            .Get("uimanager").CallOn("popscreen").Pop()
            .Get("uimanager").CallOn("losefocus")
            .Push(false).Call("pausegame").Pop());
    }
}

/// Makes both screens, and shows the HUD.
void AssembleManager(ScriptAssembler& scripts)
{
    AsmClass& manager = scripts.Class(kInterfaceManager, "uimanagerscript")
        .Member("hud", kHudScreen)
        .Member("pause", kPauseScreen);
    AsmCode& body = manager.Body().New(kHudScreen).Set("hud").New(kPauseScreen).Set("pause");
    FillScreen(body, "hud", kHudScreen);
    FillScreen(body, "pause", kPauseScreen)
        .Get("pause").FieldRef("drawpreviousscreen").Push(true).Store()
        .Get("pause").FieldRef("shadebackground").Push(true).Store()
        .Get("hud").FieldRef("zsort").Push(kHudDepth).Store()
        .Get("pause").FieldRef("zsort").Push(kPauseDepth).Store()
        .Get("hud").Call("addscreen")
        .Get("pause").Call("addscreen")
        .Get("hud").Call("pushscreen");
}

// clang-format on

}  // namespace

void AssembleInterfaceScripts(ScriptAssembler& scripts, const NativePackages& natives)
{
    natives.GetNativeClass("uiscreenscript").SetInitial("shadecolor", Colour(0, 0, 0.05f, 0.5f));
    scripts.Package(kInterfacePackage);
    AssembleHudScreen(scripts);
    AssemblePauseScreen(scripts);
    AssembleManager(scripts);
}

}  // namespace sample
