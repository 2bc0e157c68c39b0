#include "game/app/camera/CameraTypes.h"
#include "game/app/state/GlobalScriptClasses.h"
#include "sample/Cinematic.h"
#include "sample/HeroFight.h"
#include "sample/Movie.h"
#include "sample/art/Sounds.h"
#include "sample/places/Plan.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/game/camera/CameraScript.h"
#include "tests/support/natives/NativeWorld.h"

namespace sample {
namespace {

constexpr int kSaveSlot = 0;
/// What "setcameramode" takes.
constexpr int kChaseCamera = 0;
/// The hero waits beside the carpet, so that the visitor sees past it to the greeter.
constexpr Vec4 kHeroAside = {48, 0, 0};
/// The interface's texts that greet the visitor, and one who comes back to the checkpoint.
constexpr const char* kWelcome = "welcome";
constexpr const char* kWelcomeBack = "welcomeback";
/// What the interface is told of when the hero's health or lives change.
constexpr const char* kPlayerTopic = "player";
/// The interface's text when the last life is lost and the run starts again.
constexpr const char* kRunAgain = "runagain";
/// A region index of the saved game that names no region: no checkpoint has been reached.
constexpr int kNoRegion = -1;
/// The flow's states besides the first, which plays the movie.
constexpr const char* kFrontEndState = "atfrontend";
constexpr const char* kPlayingState = "playing";
constexpr const char* kRespawnState = "respawning";
constexpr const char* kFinishingState = "finishing";
/// A finished level is the whole of the sample.
constexpr double kAllDone = 100;
/// Seconds for the hall's cells to load when the hero comes back there from afar, and for the hero
/// to come back and the camera with it.
constexpr double kHallCellsSeconds = 1;
constexpr double kRespawnSeconds = 3;
/// How long the farewell shows before the front end comes back.
constexpr double kFarewellSeconds = 3;
/// A message box is asked for at the screen's middle, with no count and no flag: the interface
/// places its messages itself.
constexpr double kMessageCentre = 0.5;
constexpr int kMessageCount = 0;
constexpr bool kMessageFlag = false;

/// The bars of the cinematic, a share of the screen each, come in over its third second.
constexpr double kLetterboxFade = 3;
constexpr double kLetterboxBar = 0.12;

/// The map camera's speeds and limits, in degrees and units, and its colours: the selected room,
/// the hero's, the rooms that the hero has been in, and the others.
void AssembleMapCamera(ScriptAssembler& scripts, const NativePackages& natives)
{
    const auto colour = [](float r, float g, float b) { return NativeFloats({r, g, b, 1}); };
    scripts.Package("camera").Class("mapcamerascript", "basemapcamerascript");
    natives.GetNativeClass("basemapcamerascript")
        .SetInitial("rotationspeed", 90.0)
        .SetInitial("tiltspeed", 45.0)
        .SetInitial("tiltlowerlimit", 5.0)
        .SetInitial("tiltupperlimit", 85.0)
        .SetInitial("minzoom", 400.0)
        .SetInitial("maxzoom", 8000.0)
        .SetInitial("zoomspeed", 1500.0)
        .SetInitial("panupdownspeed", 400.0)
        .SetInitial("paninoutspeed", 800.0)
        .SetInitial("panleftrightspeed", 800.0)
        .SetInitial("selectedcolor", colour(1, 1, 0.3f))
        .SetInitial("visitedcolor", colour(0.3f, 0.6f, 1))
        .SetInitial("playercolor", colour(1, 0.3f, 0.3f))
        .SetInitial("othercolor", colour(0.5f, 0.5f, 0.5f))
        .SetInitial("viewx", 0.0)
        .SetInitial("viewy", 0.0)
        .SetInitial("vieww", 1.0)
        .SetInitial("viewh", 1.0);
}

/// Behind the hero and above it; a little higher and further while it jumps or falls, so that
/// the ground ahead stays in sight. The right stick's up and down take the camera up and back, to
/// look down on the hero, or down and in, to look up past it, from the middle of the way, where
/// the view is as it was; the camera stays where the stick left it until L1 centres it again. At
/// the lowest it stays above the height at which it looks. It keeps 24 away from the walls, well
/// beyond the corners of the picture's nearest plane, so that no wall is seen from inside. Pulled
/// in, it stays on the line from the point it looks at, so that the hero stays in the middle of
/// the picture rather than sinking below its bottom edge.
CameraPresets MakeChasePresets()
{
    const auto chase = [](double height, double distance) -> CameraFields {
        return {{"height", height},        {"distance", distance},    {"mindistance", distance / 2},
                {"maxdistance", distance}, {"focuslag", 30.0},        {"yawrate", 120.0},
                {"swingrate", 90.0},       {"slowdownangle", 30.0},   {"stickcontrol", true},
                {"lookheight", 50.0},      {"probeheight", 0.0},      {"riserate", 2.0},
                {"fallrate", 2.0},         {"heightzoomlow", 0.6},    {"heightzoomhigh", 1.4},
                {"distancezoomlow", 0.8},  {"distancezoomhigh", 1.2}, {"lookzoomlow", -0.5},
                {"lookzoomhigh", 0.5},     {"tiltrate", 90.0},        {"proberadius", 24.0}};
    };
    return {
        {"default", chase(110, 260)}, {"jumping", chase(140, 300)}, {"falling", chase(170, 320)}};
}

CameraTuning MakeCameraTuning()
{
    return {.free = {{"startheight", kEyeHeight},
                     {"yawrate", 100.0},
                     {"fastyawrate", 160.0},
                     {"pitchrate", 60.0},
                     {"fastpitchrate", 100.0},
                     {"speed", 240.0},
                     {"fastspeed", 640.0}},
            .chase = MakeChasePresets()};
}

// The listings keep one statement of the script to a line.
// clang-format off

/// Counts the visit into the game that the card holds, and saves it. Straight from the start, the
/// game is first loaded from the card, or begun there; through the front end, the menu has done
/// that.
void AssembleCountVisit(AsmClass& flow)
{
    flow.Function("countvisit")
        .Local("player", "playerglobalscript")
        .Get("viafrontend").JumpIfFalse("bycard").Jump("count")
        .Label("bycard")
        .Push(kSaveSlot).Get("card").CallOn("loadgame").Not().JumpIfFalse("count")
        .Push(kSaveSlot).Push(0).Get("card").CallOn("savefirstgame").Pop()
        .Label("count")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("player").FieldRef("visits").Get("player").Field("visits").Push(1).Add().Store()
        .Push(kSaveSlot).Get("card").CallOn("savegame");
}

/// Where the heroes come back to: the checkpoint of the saved game, when the front end's menu
/// continued one that has reached it. The hero comes back there after a death; after the last
/// life's, the run starts again from the hall, as a new one does. A checkpoint stands by the door
/// that the hero came in by, facing on, and the camera behind the hero stands beyond that door, in
/// the region before: all doors lead north, and the level lists its regions from the south.
void AssembleResumePoint(AsmClass& flow)
{
    flow.Function("findresumepoint", kBool)
        .Local("player", "playerglobalscript")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("viafrontend").JumpIfFalse("none")
        .Get("player").Field("resumeregion").Push(kNoRegion).Equal().Not().JumpIfFalse("none")
        .Get("player").Field("resumeregion").Call("indextoregion").Set("resumeregion")
        .Get("resumeregion").Set("behindregion")
        .Push(0).Get("player").Field("resumeregion").Less().JumpIfFalse("first")
        .Get("player").Field("resumeregion").Push(1).Subtract().Call("indextoregion").Set("behindregion")
        .Label("first")
        .Get("player").Field("resumex").Get("resumeat").CallOn("setx")
        .Get("player").Field("resumey").Get("resumeat").CallOn("sety")
        .Get("player").Field("resumez").Get("resumeat").CallOn("setz")
        .Get("player").Field("resumeheading").Get("resumefacing").CallOn("setz")
        .Get("resumeat").Get("resumefacing").Get("resumeregion").Get("state").CallOn("setplayercheckpointlocation")
        .Get("inhall").Get("northward").Push(kAbbey).Get("state").CallOn("setplayerrespawnlocation")
        .Push(true).ReturnValue()
        .Label("none")
        .Push(false).ReturnValue();
}

/// Waits at a place with the chain lying behind. Its ear is the visitor's from now on: the hero's
/// listener follows the view.
void AssembleArrival(AsmClass& flow)
{
    flow.Function("arrive", kVoid, {{"at", "position"}, {"facing", "rotation"}})
        .Call("loaddeathregion")
        .Call("makenewplayer", {true})
        .Get("at").Get("facing").Call("placeplayer");
}

/// Gives the visitor the hero under the chase camera, and the interface a message; every message
/// of the flow goes to the interface by "showmessage".
void AssembleHandOver(AsmClass& flow)
{
    flow.Function("handover", kVoid, {{"message", kSymbol}})
        .Call("setcameramode", {kChaseCamera})
        .Push(static_cast<int>(game::CamMode::Chase))
        .Push(actors::kEntrance).Get("abbey").CallOn("getcreatureinregionbyname")
        .Push(false).Call("getcamera").CallOn("gotocammode")
        .Call("setcanpause", {true})
        .Get("message").Call("showmessage");
    flow.Function("showmessage", kVoid, {{"message", kSymbol}})
        .Get("message").Push(kMessageCentre).Push(kMessageCount).Push(kMessageFlag).Push(kMessageCentre)
        .Get("state").CallOn("starttextmessagebox");
}

/// The music plays on from the menu into the level.
void AssembleMusic(AsmClass& flow)
{
    flow.Function("playmusic")
        .Get("music").CallOn("isrunning").JumpIfFalse("start").Return()
        .Label("start")
        .Get("music").CallOn("startsound");
}

/// The level from its start: the hall, where the cinematic greets the visitor, where the hero
/// comes back after a death until it reaches the checkpoint, and where a run that has lost its
/// last life starts again.
void AssembleBeginning(AsmClass& flow)
{
    flow.Sequence("begin")
        .Call("blockloadregion", {kAbbey, false})
        .Get("inhall").Get("northward").Call("arrive")
        .Get("inhall").Get("northward").Push(kAbbey).Get("state").CallOn("setplayerrespawnlocation")
        .Call("setregionloadpriority", {true})
        .Start("startprediction")
        .Call("playmusic")
        .Call("setcanpause", {true})
        .Wait("cinematic")
        .Call("setregionloadpriority", {false})
        .Call("handover", {kWelcome});
}

/// The level from its checkpoint, without the cinematic, with the region that the camera looks in
/// from.
void AssembleResumption(AsmClass& flow)
{
    flow.Sequence("resume")
        .Get("resumeregion").Push(false).Call("blockloadregion")
        .Get("behindregion").Push(false).Call("blockloadregion")
        .Get("resumeat").Get("resumefacing").Call("arrive")
        .Start("startprediction")
        .Call("playmusic")
        .Call("handover", {kWelcomeBack});
}

/// After the movie, the front end's menu; with a start region given, the level at once. The game
/// may be paused, which the launcher's idle time-out and the reset buttons wait for, from the boot
/// on: whenever the visitor may act, but while a level is cleared away or loaded, and during the
/// farewell.
void AssembleStart(AsmClass& flow)
{
    flow.Body()
        .Call("setcanpause", {true})
        .Wait("playmovie", {kMovieName})
        .Call("getargsstartregion").Push("").Equal().JumpIfFalse("direct")
        .GoTo(kFrontEndState).Return()
        .Label("direct")
        .GoTo(kPlayingState);
}

/// The level's interface, the visit counted, and the heroes where the level begins or resumes. The
/// card keeps neither the hero's health nor its lives: a game begun or continued has them whole,
/// whatever the last one left.
void AssemblePlaying(AsmClass& flow)
{
    flow.State(kPlayingState).Body()
        .Local("player", "playerglobalscript")
        .Call("setcanpause", {false})
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("player").FieldRef("health").Get("player").Field("maxhealth").Store()
        .Get("player").FieldRef("lives").Push(kHeroLives).Store()
        .Set("uimanagername", kInterfaceManager)
        .Wait("loadui", {kInterfacePackage})
        .Call("countvisit")
        .Call("findresumepoint").JumpIfFalse("begin")
        .Wait("resume").Return()
        .Label("begin")
        .Wait("begin");
}

/// Clears the level away, the heroes and the regions with it, and shows the menu: every region of
/// the level, loaded by prediction or not, so that the next game's regions start from the card. The
/// heroes' region goes too, so that the hero is born again with all that it brings.
void AssembleFrontEnd(AsmClass& flow)
{
    flow.State(kFrontEndState).Body()
        .Set("viafrontend", true)
        .Call("setcanpause", {false})
        .Call("preloadfrontendcleanup")
        .Wait("stopprediction")
        .Wait("dumpprediction")
        .Get("abbey").Wait("unloadregion", {true})
        .Get("garden").Wait("unloadregion", {true})
        .Get("yard").Wait("unloadregion", {true})
        .Get("limbo").Wait("unloadregion", {true})
        .Set("uimanagername", kFrontEndManager)
        .Wait("loadui", {kFrontEndPackage})
        .Call("setcanpause", {true})
        .Call("playmusic");
}

/// The front end asks for the level, the pause menu for the front end, and the way out for the
/// level's end. A dead hero comes back once the region there has loaded: at the checkpoint, or
/// else the hall's entrance. The last life's death has taken the checkpoint back to the hall: the
/// run starts again there, with its lives, and the interface says so.
void AssembleRequests(AsmClass& flow)
{
    flow.Event("onlevelrequest", {{"level", kSymbol}})
        .Get("level").Push(kFrontEndLevel).Equal().JumpIfFalse("notfrontend")
        .GoTo(kFrontEndState).Return()
        .Label("notfrontend")
        .Get("level").Push(kLevelDone).Equal().JumpIfFalse("level")
        .GoTo(kFinishingState).Return()
        .Label("level")
        .GoTo(kPlayingState);
    flow.Event("onlevelneededforplayerdeath", {{"level", kSymbol}, {"region", kInt}, {"at", "position"}, {"facing", "rotation"}})
        .Get("region").Call("indextoregion").Set("resumeregion")
        .Get("at").Set("resumeat")
        .Get("facing").Set("resumefacing")
        .Get("region").Push(kNoRegion).Equal().JumpIfFalse("known")
        .Set("resumeregion", kAbbey)
        .Get("inhall").Set("resumeat")
        .Get("northward").Set("resumefacing")
        .Label("known")
        .GoTo(kRespawnState);
    // The hero stands still for the farewell; the game is saved as finished.
    flow.State(kFinishingState).Body()
        .Call("setcanpause", {false})
        .Call("setplayerinheaven", {true})
        .Push(kAllDone).Get("state").CallOn("setpercentcomplete")
        .Push(kSaveSlot).Get("card").CallOn("savegame")
        .Call("showmessage", {"complete"})
        .Sleep(kFarewellSeconds)
        .Call("setplayerinheaven", {false})
        .GoTo(kFrontEndState);
    flow.State(kRespawnState).Body()
        .Local("player", "playerglobalscript")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("resumeregion").Push(false).Call("blockloadregion")
        .Get("player").Field("lives").Push(0).Equal().JumpIfFalse("checkpoint")
        // The hall's cells, which the camera far away does not ask for, load before the hero stands
        // there, and stay until the camera has followed it.
        .Get("resumeat").Call("addpostocelloverrides")
        .Sleep(kHallCellsSeconds)
        .Get("resumeat").Get("resumefacing").Call("placeplayer")
        .Call("donewaitingforload")
        .Get("player").FieldRef("lives").Push(kHeroLives).Store()
        .Call("updateui", {kPlayerTopic})
        .Call("showmessage", {kRunAgain})
        .Sleep(kRespawnSeconds)
        .Call("cleanorigincellarrayoverrides")
        .Return()
        .Label("checkpoint")
        .Get("resumeat").Get("resumefacing").Call("placeplayer")
        .Call("donewaitingforload");
}

/// Bars above and below the picture while the cinematic plays. Start skips it, as Cross does: the
/// interface asks for that.
void AssembleCinematic(AsmClass& flow)
{
    flow.Function("cinematic")
        .Push(kLetterboxFade).Push(0.0).Push(0.0).Push(0.0).Push(1.0)
        .Push(kLetterboxBar).Push(kLetterboxBar).Get("render").CallOn("drawletterbox")
        .Start("skiponrequest")
        .Get("arrival").WaitOn("play")
        .Get("render").CallOn("stopletterbox");
    flow.Function("skiponrequest")
        .Local("player", "playerglobalscript")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("player").FieldRef("skipcinematic").Push(false).Store()
        .Label("frame")
        .Yield()
        .Get("player").Field("skipcinematic").JumpIfFalse("playing")
        .Get("player").FieldRef("skipcinematic").Push(false).Store()
        .Get("arrival").CallOn("skip")
        .Label("playing")
        .Get("arrival").CallOn("isplaying").JumpIfFalse("end")
        .Jump("frame")
        .Label("end");
}

// clang-format on

void AssembleGameFlow(ScriptAssembler& scripts)
{
    AsmClass& flow = scripts.Package("gameflow").Class("sampleflow", "gameflowbase");
    flow.Member("card", "memoryunit")
        .Member("state", "gamestate")
        .Member("music", "sound", NativeName(sounds::kMusic))
        .Member("arrival", "cinematic", NativeName(kCinematicName))
        .Member("abbey", "region", NativeName(kAbbey))
        .Member("garden", "region", NativeName(kGarden))
        .Member("yard", "region", NativeName(kYard))
        .Member("limbo", "region", NativeName(kLimbo))
        .Member("inhall", "position", PositionOf(kEntrance + kHeroAside))
        .Member("northward", "rotation", PositionOf(kFacingNorth))
        .Member("render", "render2d")
        .Member("viafrontend", kBool)
        .Member("resumeregion", kSymbol)
        .Member("behindregion", kSymbol)
        .Member("resumeat", "position")
        .Member("resumefacing", "rotation");
    AssembleCountVisit(flow);
    AssembleResumePoint(flow);
    AssembleCinematic(flow);
    AssembleArrival(flow);
    AssembleHandOver(flow);
    AssembleMusic(flow);
    AssembleBeginning(flow);
    AssembleResumption(flow);
    AssembleStart(flow);
    AssembleRequests(flow);
    AssemblePlaying(flow);
    AssembleFrontEnd(flow);
}

/// The hero's progress that the card keeps: the count of visits and the checkpoint last reached.
void AssemblePlayerGlobals(ScriptAssembler& scripts)
{
    AsmClass& player = scripts.Package("global")
                           .Class("playerglobalscript", "baseplayerglobalscript")
                           .Persistent("visits", kInt)
                           .Persistent("resumeregion", kInt, kNoRegion)
                           .Persistent("resumex", kFloat)
                           .Persistent("resumey", kFloat)
                           .Persistent("resumez", kFloat)
                           .Persistent("resumeheading", kFloat)
                           .Member("state", "gamestate")
                           .Member("card", "memoryunit")
                           // The interface's request that the flow skip the cinematic.
                           .Member("skipcinematic", kBool);
    // clang-format off
    player.Function("savecheckpoint", kVoid, {{"at", "position"}, {"facing", "rotation"}, {"region", kSymbol}})
        .Get("at").Get("facing").Get("region").Get("state").CallOn("setplayercheckpointlocation")
        .Get("checkpointregion").Set("resumeregion")
        .Get("at").CallOn("getx").Set("resumex")
        .Get("at").CallOn("gety").Set("resumey")
        .Get("at").CallOn("getz").Set("resumez")
        .Get("facing").CallOn("getz").Set("resumeheading")
        .Push(kSaveSlot).Get("card").CallOn("savegame");
    // clang-format on
}

}  // namespace

AsmValue PositionOf(const Vec4& position)
{
    return NativeFloats({position.x, position.y, position.z});
}

void AssembleGameScripts(ScriptAssembler& scripts, const NativePackages& natives)
{
    const AsmValue regions = ListOf({kAbbey, kGarden, kYard});
    natives.GetNativeClass("gameflowbase")
        .SetInitial("levels", EntriesOf({{kLevel, ListOf({regions})}}))
        .SetInitial("uimanagername", kInterfaceManager);

    AssembleCameraScript(scripts, natives, MakeCameraTuning());
    AssembleMapCamera(scripts, natives);
    AssemblePlayerGlobals(scripts);
    // Every sound at full volume, until the options screen changes the main one.
    scripts.Class("optionsglobalscript", "baseoptionsglobalscript");
    for (const char* volume :
         {"mainvolume", "musicvolume", "sfxvolume", "uivolume", "voicevolume"}) {
        natives.GetNativeClass("baseoptionsglobalscript").SetInitial(volume, 1.0);
    }
    // The visitor has the whole map of the level from the start, with all that it shows, and Select
    // opens it where the hero is.
    natives.GetNativeClass("baseplayerglobalscript")
        .SetInitial("abilitymaps", static_cast<int>(game::Ability::Available));
    for (const char* shown : {"mapanimalsshown", "mappowerupsshown", "mapdoorsshown",
                              "mapswitchesshown", "mapsecurityshown", "mapenemiesshown",
                              "mapmiceshown", "mapsignalsshown", "mapstationsshown"}) {
        natives.GetNativeClass("baseplayerglobalscript").SetInitial(shown, true);
    }
    scripts.Class(std::string(kLevel) + "globalscript", "baselevelglobalscript");
    natives.GetNativeClass("baselevelglobalscript").SetInitial("mapdownloaded", true);
    AssembleGameFlow(scripts);
}

}  // namespace sample
