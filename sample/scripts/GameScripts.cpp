#include "game/app/camera/CameraTypes.h"
#include "sample/Cinematic.h"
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
constexpr int kFreeCamera = 2;

CameraTuning MakeCameraTuning()
{
    return {.free = {{"startheight", kEyeHeight},
                     {"yawrate", 100.0},
                     {"fastyawrate", 160.0},
                     {"pitchrate", 60.0},
                     {"fastpitchrate", 100.0},
                     {"speed", 240.0},
                     {"fastspeed", 640.0}}};
}

// The listings keep one statement of the script to a line.
// clang-format off

/// Loads the saved game, or begins one, and saves it with one visit more.
void AssembleCountVisit(AsmClass& flow)
{
    flow.Function("countvisit")
        .Local("player", "playerglobalscript")
        .Push(kSaveSlot).Get("card").CallOn("loadgame").Not().JumpIfFalse("loaded")
        .Push(kSaveSlot).Push(0).Get("card").CallOn("savefirstgame").Pop()
        .Label("loaded")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Set("player")
        .Get("player").FieldRef("visits").Get("player").Field("visits").Push(1).Add().Store()
        .Push(kSaveSlot).Get("card").CallOn("savegame");
}

/// Gives the visitor the free camera. Only the camera's own script can say where that starts.
void AssembleHandOver(AsmClass& flow)
{
    flow.Function("handover")
        .Call("setcameramode", {kFreeCamera})
        .Push(static_cast<int>(game::CamMode::Free))
        .Push(actors::kEntrance).Get("abbey").CallOn("getcreatureinregionbyname")
        .Push(false).Call("getcamera").CallOn("gotocammode")
        .Call("setcanpause", {true});
}

/// No hero carries the listener, and scripts cannot ask where the camera is. But the regions that
/// are loaded tell roughly.
void AssemblePlaceListener(AsmClass& flow)
{
    flow.Function("placelistener")
        .Get("garden").CallOn("isdumped").JumpIfFalse("pasthall")
        .Get("inhall").Get("ears").CallOn("setfrontendlistenerposition").Return()
        .Label("pasthall")
        .Get("abbey").CallOn("isloaded").JumpIfFalse("pastabbey")
        .Get("ingallery").Get("ears").CallOn("setfrontendlistenerposition").Return()
        .Label("pastabbey")
        .Get("incourt").Get("ears").CallOn("setfrontendlistenerposition");
}

void AssembleVisit(AsmClass& flow)
{
    flow.Body()
        .Wait("playmovie", {kMovieName})
        .Call("countvisit")
        .Get("ears").CallOn("createfrontendlistener")
        .Call("placelistener")
        .Call("blockloadregion", {kAbbey, false})
        .Call("setregionloadpriority", {true})
        .Start("startprediction")
        .Get("music").CallOn("startsound")
        .Get("arrival").WaitOn("play")
        .Call("setregionloadpriority", {false})
        .Call("handover")
        .Label("roam")
        .Sleep(0.25)
        .Call("placelistener")
        .Jump("roam");
}

// clang-format on

void AssembleGameFlow(ScriptAssembler& scripts)
{
    AsmClass& flow = scripts.Package("gameflow").Class("sampleflow", "gameflowbase");
    flow.Member("card", "memoryunit")
        .Member("state", "gamestate")
        .Member("ears", "soundcontroller")
        .Member("music", "sound", NativeName(sounds::kMusic))
        .Member("arrival", "cinematic", NativeName(kCinematicName))
        .Member("abbey", "region", NativeName(kAbbey))
        .Member("garden", "region", NativeName(kGarden))
        .Member("inhall", "position", PositionOf(WithZ(kEntrance, kEyeHeight)))
        .Member("ingallery", "position", PositionOf(WithZ(kGallery.GetMiddle(), kEyeHeight)))
        .Member("incourt", "position", PositionOf(kCourtDoor + Vec4{0, 200, kEyeHeight}));
    AssembleCountVisit(flow);
    AssembleHandOver(flow);
    AssemblePlaceListener(flow);
    AssembleVisit(flow);
}

}  // namespace

AsmValue PositionOf(const Vec4& position)
{
    return NativeFloats({position.x, position.y, position.z});
}

void AssembleGameScripts(ScriptAssembler& scripts, const NativePackages& natives)
{
    const AsmValue regions = ListOf({kAbbey, kGarden});
    natives.GetNativeClass("gameflowbase")
        .SetInitial("levels", EntriesOf({{kLevel, ListOf({regions})}}));

    AssembleCameraScript(scripts, natives, MakeCameraTuning());
    scripts.Package("global")
        .Class("playerglobalscript", "baseplayerglobalscript")
        .Persistent("visits", kInt);
    AssembleGameFlow(scripts);
}

}  // namespace sample
