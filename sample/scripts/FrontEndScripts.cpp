#include "sample/places/Plan.h"
#include "sample/scripts/InterfaceParts.h"
#include "sample/scripts/Scripts.h"

namespace sample {
namespace {

constexpr const char* kTitleScreen = "titlescreen";
/// The one slot that the sample saves in.
constexpr int kSaveSlot = 0;
/// The icon word of a new game's save: the sample shows none.
constexpr int kNoIcon = 0;
constexpr int kChoiceCount = 3;
enum Choice { kNewGame, kContinue, kQuit };
/// The title in front of its backdrop; a panel is put back by one.
constexpr int kTitleDepth = 50;
constexpr int kPanelStep = 1;
/// The title is drawn at one and a half times the font's size, the rest at half of it.
constexpr double kTitleScale = 1.5;
/// The emblem's size in the interface's space, and the motes'.
constexpr double kEmblemScale = 0.008;
constexpr double kMotesScale = 1;
/// Seconds in which the title fades in.
constexpr const char* kTitleFadeIn = "{fadein 2,-1, (0.0,0.0), (1.5,1.0)}";

// The listings keep one statement of the script to a line.
// clang-format off

/// Moves the choice by a step, past "continue" when there is nothing to continue.
void AssembleStep(AsmClass& menu, const char* event, int step, int pastContinue)
{
    Claim(menu.Event(event)
        .Get("choice").Push(step).Add().Push(kChoiceCount).Modulo().Set("choice")
        .Get("saved").JumpIfFalse("skip").Jump("placed")
        .Label("skip")
        .Get("choice").Push(kContinue).Equal().JumpIfFalse("placed")
        .Set("choice", pastContinue)
        .Label("placed")
        .Call("placemark"));
}

/// The three choices in a column. "Continue" is dim, and skipped, without a saved game that can be
/// read; with one, it is chosen first.
void AssembleMenu(ScriptAssembler& scripts)
{
    AsmClass& menu = scripts.Class("frontmenu", "uimenuscript")
        .Member("card", "memoryunit")
        .Member("saved", kBool)
        .Member("choice", kInt)
        .Member("mark", "frontbox")
        .Member("entry", "fronttext")
        .Member("dim", "color", Colour(0.45f, 0.45f, 0.5f, 1));
    AsmCode& build = menu.Function("build")
        .Set("x", 0.5).Set("y", 0.5)
        .Set("horzalignment", 0).Set("vertalignment", -1)
        .Set("horzfactor", 0.0).Set("vertfactor", 1.0).Set("vertspacing", 0.04)
        .Set("scrollindex", -1)
        .Push(true).Call("sethasfocus")
        .Push(kSaveSlot).Get("card").CallOn("hasgameinstance").Set("saved")
        .Get("saved").JumpIfFalse("fresh")
        .Set("choice", kContinue)
        .Label("fresh");
    AddPart(build, "entry", "fronttext").Push("newgame").Push(0.0).Push(0.0).Push(-1).Push(false).Get("entry").CallOn("setup");
    AddPart(build, "entry", "fronttext")
        .Get("saved").JumpIfFalse("dimmed").Jump("lit")
        .Label("dimmed")
        .Get("entry").FieldRef("textcolor").Get("dim").Store()
        .Label("lit")
        .Push("continue").Push(0.0).Push(0.0).Push(-1).Push(false).Get("entry").CallOn("setup");
    AddPart(build, "entry", "fronttext").Push("quit").Push(0.0).Push(0.0).Push(-1).Push(false).Get("entry").CallOn("setup");
    build.Call("buildprim").Call("placemark");
    // A saved game that cannot be read is never offered: the card's game is tried at once, and the
    // template is taken back for a new one. The file stays until a new game is saved over it.
    build.Get("saved").JumpIfFalse("checked")
        .Push(kSaveSlot).Get("card").CallOn("loadgame").JumpIfFalse("refused")
        .Get("card").CallOn("resettonewgame").Jump("checked")
        .Label("refused")
        .Set("saved", false).Set("choice", kNewGame)
        .Call("dimcontinue").Call("placemark")
        .Label("checked");
    menu.Function("dimcontinue")
        .Push(kContinue).Call("getsubpartat").Cast("fronttext").FieldRef("textcolor").Get("dim").Store()
        .Push(kContinue).Call("getsubpartat").CallOn("buildprim");
    menu.Function("placemark")
        .Get("mark").FieldRef("y").Get("choice").Call("getsubpartat").CallOn("gettopbounds").Store()
        .Get("mark").CallOn("buildprim");
    AssembleStep(menu, "downbutton", 1, kQuit);
    AssembleStep(menu, "upbutton", kChoiceCount - 1, kNewGame);
}

/// The title over a dark backdrop, with the turning emblem, gold motes and the menu. A new game
/// starts from the disc's template, saved to the card at once; "continue" loads the card's game;
/// either asks for the level. "Quit" leaves for the launcher.
void AssembleTitleScreen(ScriptAssembler& scripts)
{
    AssembleEmblem(scripts, "frontemblem");
    Widget(scripts, "frontmotes", "uieffectscript");
    AsmClass& title = scripts.Class(kTitleScreen, "uiscreenscript")
        .Member("card", "memoryunit")
        .Member("system", "system")
        .Member("backdrop", "frontpanel")
        .Member("name", "fronttext")
        .Member("tagline", "fronttext")
        .Member("hint", "fronttext")
        .Member("trouble", "fronttext")
        .Member("menu", "frontmenu")
        .Member("mark", "frontbox")
        .Member("emblem", "frontemblem")
        .Member("motes", "frontmotes")
        .Member("gold", "color", Colour(1, 0.85f, 0.3f, 1))
        .Member("warning", "color", Colour(1, 0.45f, 0.35f, 1))
        .Member("dusk", "color", Colour(0.2f, 0.25f, 0.45f, 1))
        .Member("night", "color", Colour(0.02f, 0.02f, 0.08f, 1))
        .Member("chosen", "color", Colour(1, 0.85f, 0.3f, 1));
    title.Function("isscreen", kBool).Push(true).ReturnValue();
    AsmCode& build = title.Function("build");
    // The backdrop hides the world, where nothing is loaded.
    AddPart(build, "backdrop", "frontpanel")
        .Get("backdrop").FieldRef("light").Get("dusk").Store()
        .Get("backdrop").FieldRef("dark").Get("night").Store()
        .Push(0.0).Push(0.0).Push(1.0).Push(1.0).Get("backdrop").CallOn("setup");
    PushBack(build, "backdrop", kPanelStep);
    AddPart(build, "name", "fronttext")
        .Get("name").FieldRef("scalex").Push(kTitleScale).Store()
        .Get("name").FieldRef("scaley").Push(kTitleScale).Store()
        .Get("name").FieldRef("textcolor").Get("gold").Store()
        .Push("title").Push(0.5).Push(0.16).Push(0).Push(false).Get("name").CallOn("setup");
    AddPart(build, "tagline", "fronttext").Push("tagline").Push(0.5).Push(0.3).Push(0).Push(false).Get("tagline").CallOn("setup");
    AddPart(build, "hint", "fronttext").Push("choose").Push(0.5).Push(0.9).Push(0).Push(false).Get("hint").CallOn("setup");
    AddPart(build, "trouble", "fronttext")
        .Get("trouble").FieldRef("textcolor").Get("warning").Store()
        .Push("unreadable").Push(0.5).Push(0.8).Push(0).Push(false).Get("trouble").CallOn("setup")
        .Push(false).Get("trouble").CallOn("setvisible");
    AddPart(build, "mark", "frontbox").Push(0.36).Push(0.0).Push(0.02).Push(0.036).Get("chosen").Get("mark").CallOn("setup");
    AddPart(build, "menu", "frontmenu").Get("menu").FieldRef("mark").Get("mark").Store()
        .Get("menu").CallOn("build");
    // The menu has refused the card's game.
    build.Push(kSaveSlot).Get("card").CallOn("hasgameinstance").JumpIfFalse("whole")
        .Get("menu").Field("saved").JumpIfFalse("refused").Jump("whole")
        .Label("refused")
        .Push(true).Get("trouble").CallOn("setvisible")
        .Label("whole");
    AddPart(build, "emblem", "frontemblem")
        .Get("emblem").FieldRef("x").Push(0.5).Store()
        .Get("emblem").FieldRef("y").Push(0.42).Store()
        .Get("emblem").FieldRef("scale").Push(kEmblemScale).Store()
        .Get("emblem").FieldRef("xrot").Push(30.0).Store();
    AddPart(build, "motes", "frontmotes")
        .Get("motes").FieldRef("x").Push(0.5).Store()
        .Get("motes").FieldRef("y").Push(0.42).Store()
        .Get("motes").FieldRef("scale").Push(kMotesScale).Store();
    build.Get("motes").CallOn("buildprim")
        .Push(0.0).Get("motes").Field("effect").CallOn("starteffect")
        .Get("motes").Field("effect").CallOn("resetspace");
    title.Event("gotfocus").Call("makeandrun_alphaanim2d", {kTitleFadeIn});
    // A saved game that cannot be read is not offered again: the mark goes to "new game".
    title.Function("showcardtrouble")
        .Push(true).Get("trouble").CallOn("setvisible")
        .Get("menu").FieldRef("saved").Push(false).Store()
        .Get("menu").FieldRef("choice").Push(kNewGame).Store()
        .Get("menu").CallOn("dimcontinue")
        .Get("menu").CallOn("placemark");
    title.Function("showsavetrouble")
        .Push("unsaved").Push(0.5).Push(0.8).Push(0).Push(false).Get("trouble").CallOn("setup")
        .Push(true).Get("trouble").CallOn("setvisible");
    // The pad goes back to the hero.
    title.Function("play")
        .Get("uimanager").CallOn("losefocus")
        .Call("levelrequest", {kLevel});
    // The menu claims only the moves: OK reaches the screen.
    Claim(title.Event("okbutton"))
        .Get("menu").Field("choice").Push(kNewGame).Equal().JumpIfFalse("notnew")
        .Push(kSaveSlot).Push(kNoIcon).Get("card").CallOn("savefirstgame").Pop()
        .Call("play").Return()
        .Label("notnew")
        .Get("menu").Field("choice").Push(kContinue).Equal().JumpIfFalse("quit")
        .Push(kSaveSlot).Get("card").CallOn("loadgame").JumpIfFalse("unreadable")
        .Call("play").Return()
        .Label("unreadable")
        .Return()
        .Label("quit")
        .Push(true).Get("system").CallOn("restart");
}

/// Makes the title screen and gives it the pad; tells it when the card's game could not be read.
void AssembleManager(ScriptAssembler& scripts)
{
    AsmClass& manager = scripts.Class(kFrontEndManager, "uimanagerscript")
        .Member("title", kTitleScreen);
    manager.Event("reportmufileerror", {{"saving", kBool}})
        .Get("saving").JumpIfFalse("loading")
        .Get("title").CallOn("showsavetrouble").Return()
        .Label("loading")
        .Get("title").CallOn("showcardtrouble");
    AsmCode& body = manager.Body().New(kTitleScreen).Set("title");
    FillScreen(body, "title", kTitleScreen, kTitleDepth);
    body.Get("title").Call("addscreen")
        .Get("title").CallOn("build")
        .Get("title").Call("pushscreen")
        .Call("gainfocus");
}

// clang-format on

}  // namespace

void AssembleFrontEndScripts(ScriptAssembler& scripts)
{
    scripts.Package(kFrontEndPackage);
    TextWidget(scripts, "fronttext", "uitextscript");
    AssembleBox(scripts, "frontbox");
    AssemblePanel(scripts, "frontpanel");
    AssembleMenu(scripts);
    AssembleTitleScreen(scripts);
    AssembleManager(scripts);
}

}  // namespace sample
