#include "sample/places/LevelEnd.h"

#include "sample/Creatures.h"
#include "sample/art/Lettering.h"
#include "sample/art/Sounds.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/natives/NativeWorld.h"

namespace sample {
namespace {

constexpr const char* kWayOutScript = "wayout";
constexpr const char* kWayOutSign = "wayoutsign";
/// How often the way out looks for the hero.
constexpr double kWatchInterval = 0.2;
/// The sign floats this high over the way out.
constexpr float kSignHeight = 120;

// The listings keep one statement of the script to a line.
// clang-format off

/// Shines, and waits for the hero; then rings and tells the game that the level is finished.
void AssembleWayOut(ScriptAssembler& scripts)
{
    AsmClass& way = scripts.Class(kWayOutScript, "zubcreaturescript")
        .Member("bell", "sound", NativeName(sounds::kChime))
        .Member("beacon", "effect", NativeName(effects::kBeacon))
        .Member("ground", "position")
        .Member("upright", "rotation");
    way.Body()
        .Self().Get("bell").CallOn("moverelative")
        .Self().Get("ground").Get("upright").Get("beacon").CallOn("moverelative")
        .Push(0.0).Get("beacon").CallOn("starteffect")
        .Label("watch")
        .Sleep(kWatchInterval)
        .Call("getplayer").CallOn("isnull").JumpIfFalse("look").Jump("watch")
        .Label("look")
        .Call("getplayer").Call("getdistancetocreature").Push(static_cast<double>(kWayOutReach)).Less().JumpIfFalse("watch")
        .Get("bell").CallOn("startsound")
        .Call("levelrequest", {kLevelDone});
}

void AssembleSign(ScriptAssembler& scripts)
{
    AsmClass& sign = scripts.Class(kWayOutSign, "text3dscript")
        .Member("font", "font", NativeName(kFontName))
        .Member("colour", "color", NativeFloats({1, 0.85f, 0.3f, 1}));
    sign.Body()
        .Get("font").Set("textfont")
        .Get("colour").Set("textcolor")
        .Set("scalewidth", 1.0)
        .Set("scaleheight", 1.0)
        .Set("textkey", "Way out")
        .Call("rebuild");
}

// clang-format on

}  // namespace

void AssembleLevelEndScripts(ScriptAssembler& scripts)
{
    AssembleWayOut(scripts);
    AssembleSign(scripts);
}

void CastLevelEnd(RegionWriter& region)
{
    region.Actor(classes::kMarker, kWayOutScript, kWayOut).groupName = kWayOutScript;
    region.Actor(classes::kSign, kWayOutSign, kWayOut + Vec4{0, 0, kSignHeight}).groupName =
        kWayOutSign;
}

}  // namespace sample
