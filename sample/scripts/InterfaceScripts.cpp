#include "sample/scripts/InterfaceParts.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/natives/NativeWorld.h"

namespace sample {
namespace {

/// Seconds in which the pause screen fades in.
constexpr const char* kPauseFadeIn = "{fadein 2,-1, (0.0,0.3), (1.0,0.0)}";
constexpr int kChoiceCount = 3;
enum Choice { kResume, kOptions, kQuit };
/// Distances from the eye: the pause screen in front of the HUD, the options in front of both, all
/// behind the letterbox. A subpart starts 2 nearer than its parent; a panel is put back by one,
/// behind the rest of its screen and in front of the screen's shade.
constexpr int kHudDepth = 60;
constexpr int kPauseDepth = 40;
constexpr int kOptionsDepth = 30;
constexpr int kMapDepth = 40;
constexpr int kPanelStep = 1;
/// The interface's space has the screen's width for a unit: the emblem is this much of its size
/// in the world, and the motes are made to that space.
constexpr double kEmblemScale = 0.006;
constexpr double kMotesScale = 1;
/// Seconds that the hero's bar takes to fill as the level starts, and to follow a change.
constexpr double kFillTime = 2;
constexpr double kChangeTime = 0.3;
/// What the game tells the interface of when the hero's health or lives change.
constexpr const char* kPlayerTopic = "player";
/// The mission's clock counts down from two minutes.
constexpr double kMissionTime = 120;
/// Seconds that the message of the level's start stays up.
constexpr double kMessageTime = 4;
/// One press of left or right moves the volume by this much.
constexpr double kVolumeStep = 0.25;
/// Texts are drawn at half the font's size, 16 pixels to the line.
constexpr double kTextScale = 0.5;
/// What the map camera tells the interface of, when a map opens and when its selection moves.
constexpr const char* kMapTopic = "uimap";
/// A map opens flat, seen edge on; the map screen tilts one that lies lower than the map camera's
/// own limit to this, in degrees, towards the viewer.
constexpr double kFlatTilt = 5;
constexpr double kOpenedTilt = 55;
/// Where the map screen names the room at the map's middle, a share of the screen each way.
constexpr double kRoomNameX = 0.5;
constexpr double kRoomNameY = 0.12;

// The listings keep one statement of the script to a line.
// clang-format off

/// The hero's health, of its most, on a bar that moves to each new value over `time` seconds.
void AssembleHealthBar(ScriptAssembler& scripts)
{
    AsmClass& bar = Widget(scripts, "hudbar", "uimeterrectscript")
        .Member("empty", "color", Colour(0.4f, 0.05f, 0.1f, 1))
        .Member("full", "color", Colour(0.85f, 0.15f, 0.2f, 1))
        .Member("rim", "color", Colour(1, 1, 1, 1));
    Place(bar.Function("setup"), 0.04, 0.04, 0.3, 0.045)
        .Get("empty").Set("startcolor").Get("full").Set("endcolor")
        .Get("rim").Set("borderlinecolor");
    bar.Function("show", kVoid, {{"player", "playerglobalscript"}, {"time", kFloat}})
        .Get("player").Field("maxhealth").Set("units")
        .Get("player").Field("health").Get("time").Call("animatevalueto");
}

/// The mission of the visit: a line that names it and its clock, counting down.
void AssembleMission(ScriptAssembler& scripts)
{
    TextWidget(scripts, "hudclock", "uitimerscript")
        .Event("ontimerdone").Push(false).Call("setvisible");
    AsmClass& mission = scripts.Class("hudmission", "uimissionscript")
        .Member("line", "hudtext")
        .Member("clock", "hudclock");
    AsmCode& init = mission.Event("init").Call("addtohud");
    AddPart(init, "line", "hudtext")
        .Push("mission").Push(0.04).Push(0.86).Push(-1).Push(false).Get("line").CallOn("setup");
    AddPart(init, "clock", "hudclock")
        .Get("clock").FieldRef("time").Push(kMissionTime).Store()
        .Push("").Push(0.96).Push(0.86).Push(1).Push(true).Get("clock").CallOn("setup");
}

/// A panel of wrapped, centred text that shows for a while when the manager opens it.
void AssembleMessageBox(ScriptAssembler& scripts)
{
    TextWidget(scripts, "hudcountdown", "uitimerscript")
        .Member("box", "hudpanel")
        .Event("ontimerdone").Push(false).Get("box").CallOn("setvisible");
    AsmClass& box = scripts.Class("hudmessage", "hudpanel")
        .Member("text", "hudtext")
        .Member("countdown", "hudcountdown");
    AsmCode& build = box.Function("build");
    build.Push(0.15).Push(0.12).Push(0.7).Push(0.2).Call("setup");
    AddPart(build, "text", "hudtext")
        // Wrapped at the panel's width less a margin, which the half size doubles.
        .Get("text").FieldRef("textwidth").Push(1.2).Store()
        .Get("text").FieldRef("textheight").Push(0.32).Store()
        .Get("text").FieldRef("vertalignment").Push(0).Store();
    build.Push(false).Call("setvisible");
    // A clock counts only from its first tick on, so each opening has a new one.
    AsmCode& open = box.Function("open", kVoid, {{"key", kSymbol}})
        .Get("key").Push(0.2).Push(0.14).Push(0).Push(false).Get("text").CallOn("setup")
        .Get("countdown").Call("removesubpart");
    AddPart(open, "countdown", "hudcountdown")
        .Get("countdown").FieldRef("box").Self().Store()
        .Push(false).Get("countdown").CallOn("setvisible")
        .Get("countdown").FieldRef("time").Push(kMessageTime).Store()
        .Push("").Push(0.0).Push(0.0).Push(1).Push(true).Get("countdown").CallOn("setup")
        .Push(true).Call("setvisible");
}

/// The hero's bar and lives, the count of visits and the mission at the edges, and the message of
/// the level's start; Start opens the pause screen. The bar and the lives follow the hero, and the
/// count the card's news.
void AssembleHudScreen(ScriptAssembler& scripts)
{
    AsmClass& hud = scripts.Class(kHudScreen, "uiscreenscript")
        .Member("state", "gamestate")
        .Member("words", "stringmanipulator")
        .Member("bar", "hudbar")
        .Member("lives", "hudtext")
        .Member("visits", "hudtext")
        .Member("mission", "hudmission")
        .Member("message", "hudmessage");
    hud.Function("isscreen", kBool).Push(true).ReturnValue();
    AsmCode& build = hud.Function("build");
    AddPart(build, "bar", "hudbar").Get("bar").CallOn("setup");
    AddPart(build, "lives", "hudtext").Push(kFillTime).Call("showhero");
    AddPart(build, "visits", "hudtext").Call("countvisits");
    AddPart(build, "message", "hudmessage").Get("message").CallOn("build");
    PushBack(build, "message", kPanelStep);
    build.New("hudmission").Set("mission").Get("mission").Get("state").CallOn("setupmission");
    hud.Function("countvisits")
        .Push("VISIT ")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Field("visits")
        .Get("words").CallOn("inttostring").Get("words").CallOn("concat")
        .Push(0.96).Push(0.04).Push(1).Push(true).Get("visits").CallOn("setup");
    hud.Function("showhero", kVoid, {{"time", kFloat}})
        .Local("player", "playerglobalscript")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("player").Get("time").Get("bar").CallOn("show")
        .Push("LIVES ")
        .Get("player").Field("lives")
        .Get("words").CallOn("inttostring").Get("words").CallOn("concat")
        .Push(0.38).Push(0.04).Push(-1).Push(true).Get("lives").CallOn("setup");
    // The hero's health or lives have changed, the map camera has opened a map, or the card has
    // news: the visit has been counted and saved. A message that shows gives way to the map, whose
    // screen writes where it stood.
    hud.Event("updatestate", {{"topic", kSymbol}})
        .Get("topic").Push(kPlayerTopic).Equal().JumpIfFalse("map")
        .Push(kChangeTime).Call("showhero")
        .Return()
        .Label("map")
        .Get("topic").Push(kMapTopic).Equal().JumpIfFalse("card")
        .Call("getmapcamera").CallOn("ismapopen").JumpIfFalse("card")
        .Push(false).Get("message").CallOn("setvisible")
        .Push(kMapScreen).Get("uimanager").CallOn("getscreen")
        .Get("uimanager").CallOn("pushscreen")
        .Get("uimanager").CallOn("gainfocus")
        .Return()
        .Label("card")
        .Call("countvisits");
    hud.Function("showmessage", kVoid, {{"key", kSymbol}}).Get("key").Get("message").CallOn("open");
    // Not while a cinematic plays: Start skips that.
    Claim(hud.Event("startbutton")
        .Call("iscinematicplaying").Not().JumpIfFalse("end")
        .Push(kPauseScreen).Get("uimanager").CallOn("getscreen")
        .Get("uimanager").CallOn("pushscreen")
        .Get("uimanager").CallOn("gainfocus")
        .Push(true).Call("pausegame").Pop()
        .Label("end"));
}

/// The pause screen's choices in a column; up and down move the mark.
void AssembleMenu(ScriptAssembler& scripts)
{
    AsmClass& menu = scripts.Class("hudmenu", "uimenuscript")
        .Member("choice", kInt)
        .Member("mark", "hudbox")
        .Member("entry", "hudtext");
    AsmCode& build = menu.Function("build")
        .Set("x", 0.5).Set("y", 0.32)
        .Set("horzalignment", 0).Set("vertalignment", -1)
        .Set("horzfactor", 0.0).Set("vertfactor", 1.0).Set("vertspacing", 0.04)
        .Set("scrollindex", -1)
        .Push(true).Call("sethasfocus");
    for (const char* key : {"resume", "options", "quit"}) {
        AddPart(build, "entry", "hudtext").Push(key).Push(0.0).Push(0.0).Push(-1).Push(false).Get("entry").CallOn("setup");
    }
    build.Call("buildprim").Call("placemark");
    menu.Function("placemark")
        .Get("mark").FieldRef("y").Get("choice").Call("getsubpartat").CallOn("gettopbounds").Store()
        .Get("mark").CallOn("buildprim");
    Claim(menu.Event("downbutton")
        .Get("choice").Push(1).Add().Push(kChoiceCount).Modulo().Set("choice")
        .Call("placemark"));
    Claim(menu.Event("upbutton")
        .Get("choice").Push(kChoiceCount - 1).Add().Push(kChoiceCount).Modulo().Set("choice")
        .Call("placemark"));
}

/// Over the shaded game: a panel with the menu, a turning emblem and gold motes. Start resumes, and
/// so does OK on the first choice; the second opens the options, the third leaves the level for the
/// front end.
void AssemblePauseScreen(ScriptAssembler& scripts)
{
    AssembleEmblem(scripts, "hudemblem");
    Widget(scripts, "hudmotes", "uieffectscript");

    AsmClass& pause = scripts.Class(kPauseScreen, "uiscreenscript")
        .Member("panel", "hudpanel")
        .Member("menu", "hudmenu")
        .Member("mark", "hudbox")
        .Member("emblem", "hudemblem")
        .Member("motes", "hudmotes")
        .Member("chosen", "color", Colour(1, 0.85f, 0.3f, 1))
        .Member("black", "color", Colour(0, 0, 0, 1));
    pause.Function("isscreen", kBool).Push(true).ReturnValue();
    AsmCode& build = pause.Function("build");
    AddPart(build, "panel", "hudpanel").Push(0.3).Push(0.25).Push(0.4).Push(0.5).Get("panel").CallOn("setup");
    PushBack(build, "panel", kPanelStep);
    AddPart(build, "mark", "hudbox").Push(0.33).Push(0.0).Push(0.02).Push(0.036).Get("chosen").Get("mark").CallOn("setup");
    AddPart(build, "menu", "hudmenu").Get("menu").FieldRef("mark").Get("mark").Store()
        .Get("menu").CallOn("build");
    AddPart(build, "emblem", "hudemblem")
        .Get("emblem").FieldRef("x").Push(0.5).Store()
        .Get("emblem").FieldRef("y").Push(0.66).Store()
        .Get("emblem").FieldRef("scale").Push(kEmblemScale).Store()
        .Get("emblem").FieldRef("xrot").Push(30.0).Store();
    AddPart(build, "motes", "hudmotes")
        .Get("motes").FieldRef("x").Push(0.5).Store()
        .Get("motes").FieldRef("y").Push(0.29).Store()
        .Get("motes").FieldRef("scale").Push(kMotesScale).Store();
    // The effects stand still while the game is paused: the motes start with the game, out of the
    // world's cells, and the pause screen shows them as they were.
    build.Get("motes").CallOn("buildprim")
        .Push(0.0).Get("motes").Field("effect").CallOn("starteffect")
        .Get("motes").Field("effect").CallOn("resetspace");
    pause.Event("gotfocus").Call("makeandrun_alphaanim2d", {kPauseFadeIn});
    pause.Function("resume")
        .Get("uimanager").CallOn("popscreen").Pop()
        .Get("uimanager").CallOn("losefocus")
        .Push(false).Call("pausegame").Pop();
    Claim(pause.Event("startbutton").Call("resume"));
    // The menu claims only the moves: OK reaches the screen.
    Claim(pause.Event("okbutton"))
        .Get("menu").Field("choice").Push(kResume).Equal().JumpIfFalse("notresume")
        .Call("resume").Return()
        .Label("notresume")
        .Get("menu").Field("choice").Push(kOptions).Equal().JumpIfFalse("quit")
        .Push(kOptionsScreen).Get("uimanager").CallOn("getscreen")
        .Get("uimanager").CallOn("pushscreen").Return()
        .Label("quit")
        .Call("blackout")
        .Push(false).Call("pausegame").Pop()
        .Call("levelrequest", {kFrontEndLevel});
    // Until the front end's menu comes in, the level's last frames are hidden, and so are the HUD
    // and the choices.
    AsmCode& blackout = pause.Function("blackout")
        .Set("drawpreviousscreen", false)
        .Get("black").Set("shadecolor");
    for (const char* part : {"panel", "menu", "mark", "emblem", "motes"}) {
        blackout.Push(false).Get(part).CallOn("setvisible");
    }
}

/// The volume on a slider; left and right move it, OK and Triangle go back.
void AssembleOptionsScreen(ScriptAssembler& scripts)
{
    Widget(scripts, "hudslider", "uilinesliderscript");
    AsmClass& options = scripts.Class(kOptionsScreen, "uiscreenscript")
        .Member("state", "gamestate")
        .Member("panel", "hudpanel")
        .Member("label", "hudtext")
        .Member("track", "hudbox")
        .Member("knob", "hudbox")
        .Member("volume", "hudslider")
        .Member("line", "color", Colour(0.7f, 0.7f, 0.8f, 1))
        .Member("handle", "color", Colour(0.3f, 1, 0.4f, 1));
    options.Function("isscreen", kBool).Push(true).ReturnValue();
    AsmCode& build = options.Function("build");
    AddPart(build, "panel", "hudpanel").Push(0.25).Push(0.35).Push(0.5).Push(0.3).Get("panel").CallOn("setup");
    PushBack(build, "panel", kPanelStep);
    AddPart(build, "label", "hudtext").Push("volume").Push(0.5).Push(0.4).Push(0).Push(false).Get("label").CallOn("setup");
    AddPart(build, "track", "hudbox").Push(0.3).Push(0.545).Push(0.4).Push(0.01).Get("line").Get("track").CallOn("setup");
    // The knob is drawn by the slider, at the knob's place.
    build.New("hudbox").Set("knob")
        .Get("knob").FieldRef("zsort").Get("zsort").Push(3).Subtract().Store()
        .Push(-0.015).Push(-0.03).Push(0.03).Push(0.06).Get("handle").Get("knob").CallOn("setup");
    AddPart(build, "volume", "hudslider")
        .Get("volume").FieldRef("slider").Get("knob").Store()
        .Get("volume").FieldRef("x").Push(0.3).Store()
        .Get("volume").FieldRef("y").Push(0.55).Store()
        .Get("volume").FieldRef("width").Push(0.4).Store()
        .Get("volume").FieldRef("startvalue").Push(0.0).Store()
        .Get("volume").FieldRef("endvalue").Push(1.0).Store()
        .Get("volume").FieldRef("value").Push(1.0).Store()
        .Get("volume").CallOn("buildprim");
    // The main volume follows the slider at once.
    options.Function("turn", kVoid, {{"step", kFloat}})
        .Get("volume").Field("value").Get("step").Add().Set("step")
        .Get("step").Push(0.0).Less().JumpIfFalse("notlow").Set("step", 0.0).Label("notlow")
        .Push(1.0).Get("step").Less().JumpIfFalse("nothigh").Set("step", 1.0).Label("nothigh")
        .Get("volume").FieldRef("value").Get("step").Store()
        .Get("volume").CallOn("buildprim")
        .Get("state").CallOn("getoptionsglobals").FieldRef("mainvolume").Get("step").Store()
        .Get("state").CallOn("applyoptions");
    Claim(options.Event("leftbutton").Push(-kVolumeStep).Call("turn"));
    Claim(options.Event("rightbutton").Push(kVolumeStep).Call("turn"));
    for (const char* back : {"okbutton", "backbutton"}) {
        Claim(options.Event(back).Get("uimanager").CallOn("popscreen").Pop());
    }
}

/// The map over the game, which waits meanwhile, under the HUD: the name of the room at the map's
/// middle at the top, and the buttons at the bottom. Select or Triangle closes it; Square goes over
/// to the facility map and back.
void AssembleMapScreen(ScriptAssembler& scripts)
{
    AsmClass& map = scripts.Class(kMapScreen, "uiscreenscript")
        .Member("place", "hudtext")
        .Member("hint", "hudtext");
    map.Function("isscreen", kBool).Push(true).ReturnValue();
    AsmCode& build = map.Function("build");
    AddPart(build, "place", "hudtext").Push("").Push(kRoomNameX).Push(kRoomNameY).Push(0).Push(true).Get("place").CallOn("setup");
    AddPart(build, "hint", "hudtext").Push("maphint").Push(0.5).Push(0.78).Push(0).Push(false).Get("hint").CallOn("setup");
    map.Function("show")
        .Call("getmapcamera").CallOn("gettiltangle").Push(kFlatTilt).Less().JumpIfFalse("tilted")
        .Push(kOpenedTilt).Call("getmapcamera").CallOn("settiltangle")
        .Label("tilted")
        .Call("getmapcamera").CallOn("getmapsectionnamekeyword")
        .Push(kRoomNameX).Push(kRoomNameY).Push(0).Push(false).Get("place").CallOn("setup");
    map.Event("gotfocus")
        .Push(true).Call("pausegame").Pop()
        .Call("show");
    // A map of its own opened, or another room came to the middle.
    map.Event("updatestate", {{"topic", kSymbol}})
        .Get("topic").Push(kMapTopic).Equal().JumpIfFalse("end")
        .Call("getmapcamera").CallOn("ismapopen").JumpIfFalse("end")
        .Call("show")
        .Label("end");
    map.Function("close")
        .Call("getmapcamera").CallOn("closemap")
        .Get("uimanager").CallOn("popscreen").Pop()
        .Get("uimanager").CallOn("losefocus")
        .Push(false).Call("pausegame").Pop();
    Claim(map.Event("selectbutton").Call("close"));
    Claim(map.Event("backbutton").Call("close"));
    Claim(map.Event("contextbutton").Call("getmapcamera").CallOn("swapfacilitytolevelmap"));
}

/// Makes the screens, shows the HUD, and opens the HUD's message when the game asks.
void AssembleManager(ScriptAssembler& scripts)
{
    AsmClass& manager = scripts.Class(kInterfaceManager, "uimanagerscript")
        .Member("state", "gamestate")
        .Member("hud", kHudScreen)
        .Member("pause", kPauseScreen)
        .Member("options", kOptionsScreen)
        .Member("map", kMapScreen);
    AsmCode& body = manager.Body().New(kHudScreen).Set("hud").New(kPauseScreen).Set("pause")
        .New(kOptionsScreen).Set("options").New(kMapScreen).Set("map");
    FillScreen(body, "hud", kHudScreen, kHudDepth);
    FillScreen(body, "pause", kPauseScreen, kPauseDepth);
    FillScreen(body, "options", kOptionsScreen, kOptionsDepth);
    FillScreen(body, "map", kMapScreen, kMapDepth);
    // The pause screen shades the game under the HUD; the options shade it alone, in place of the
    // pause screen, whose choices would show through their panel.
    body.Get("pause").FieldRef("drawpreviousscreen").Push(true).Store();
    for (const char* screen : {"pause", "options"}) {
        body.Get(screen).FieldRef("shadebackground").Push(true).Store();
    }
    // The map itself is the map screen's background.
    body.Get("map").FieldRef("drawpreviousscreen").Push(true).Store();
    body.Get("hud").Call("addscreen")
        .Get("pause").Call("addscreen")
        .Get("options").Call("addscreen")
        .Get("map").Call("addscreen")
        .Get("hud").CallOn("build")
        .Get("pause").CallOn("build")
        .Get("options").CallOn("build")
        .Get("map").CallOn("build")
        .Get("hud").Call("pushscreen")
        .Start("watchcinematic");
    // Start pauses a cinematic by itself, which draws no screen: the picture would just stop. The
    // interface lets the game go on at once and asks the flow to skip the cinematic, as Cross does.
    manager.Function("watchcinematic")
        .Label("frame")
        .Yield()
        .Get("hud").CallOn("iscinematicplaying").JumpIfFalse("frame")
        .Get("hud").CallOn("isgamepaused").JumpIfFalse("frame")
        .Push(false).Get("hud").CallOn("pausegame").Pop()
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").FieldRef("skipcinematic").Push(true).Store()
        .Jump("frame");
    // A save that fails is told; a load's failure is the front end's to tell.
    manager.Event("reportmufileerror", {{"saving", kBool}})
        .Get("saving").JumpIfFalse("loading")
        .Push("unsaved").Get("hud").CallOn("showmessage")
        .Label("loading");
    manager.Event("opentextmessagebox", {{"key", kSymbol}, {"x", kFloat}, {"count", kInt}, {"flag", kBool}, {"y", kFloat}})
        .Get("key").Get("hud").CallOn("showmessage");
}

// clang-format on

}  // namespace

void AssembleInterfaceScripts(ScriptAssembler& scripts, const NativePackages& natives)
{
    natives.GetNativeClass("uiscreenscript").SetInitial("shadecolor", Colour(0, 0, 0.05f, 0.5f));
    natives.GetNativeClass("uitextscript")
        .SetInitial("textfont", NativeName(kInterfaceFont))
        .SetInitial("textkeytable", NativeName(kInterfaceTexts))
        .SetInitial("textcolor", Colour(1, 1, 1, 1))
        .SetInitial("scalex", kTextScale)
        .SetInitial("scaley", kTextScale)
        .SetInitial("vertalignment", 2);
    natives.GetNativeClass("uimodelscript").SetInitial("model", NativeName(kInterfaceModel));
    natives.GetNativeClass("uieffectscript").SetInitial("effect", NativeName(effects::kMotes));
    for (const char* tile : {"utile", "vtile"}) {
        natives.GetNativeClass("uiflatrectscript").SetInitial(tile, 1.0);
        natives.GetNativeClass("uishadedrectscript").SetInitial(tile, 1.0);
    }
    scripts.Package(kInterfacePackage);
    TextWidget(scripts, "hudtext", "uitextscript");
    AssembleBox(scripts, "hudbox");
    AssemblePanel(scripts, "hudpanel");
    AssembleHealthBar(scripts);
    AssembleMission(scripts);
    AssembleMessageBox(scripts);
    AssembleHudScreen(scripts);
    AssembleMenu(scripts);
    AssemblePauseScreen(scripts);
    AssembleOptionsScreen(scripts);
    AssembleMapScreen(scripts);
    AssembleManager(scripts);
}

}  // namespace sample
