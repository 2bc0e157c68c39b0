#pragma once

#include "core/math/Vec4.h"
#include "tests/support/script/NativePackages.h"

namespace sample {
using namespace support;

inline constexpr const char* kCreaturePackage = "creatures";
/// The script of every animated creature, or the base of it.
inline constexpr const char* kFigureScript = "figure";
/// The script that every walker's derives from.
inline constexpr const char* kWalkerFigure = "walkerfigure";
/// The scripts of the two heroes, on the game's classes for them.
inline constexpr const char* kHeroScript = "dorskscript";
inline constexpr const char* kRabbitScript = "rabbitscript";

/// The interface's package, its manager and its screens.
inline constexpr const char* kInterfacePackage = "hud";
inline constexpr const char* kInterfaceManager = "samplemanager";
inline constexpr const char* kHudScreen = "hudmainscreen";
inline constexpr const char* kPauseScreen = "pausescreen";
inline constexpr const char* kOptionsScreen = "optionsscreen";
inline constexpr const char* kMapScreen = "mapscreen";
/// The front end's package and its manager, and the level whose request shows it.
inline constexpr const char* kFrontEndPackage = "frontend";
inline constexpr const char* kFrontEndManager = "frontmanager";
inline constexpr const char* kFrontEndLevel = "frontend";
/// What the way out asks for: the flow bids farewell and goes back to the front end.
inline constexpr const char* kLevelDone = "leveldone";
/// What the interface's bundle holds for it: its font, its texts and the emblem of its pause
/// screen.
inline constexpr const char* kInterfaceFont = "lettering";
inline constexpr const char* kInterfaceTexts = "hudtexts";
inline constexpr const char* kInterfaceModel = "emblem";

/// The creatures that scripts look for by name.
namespace actors {
inline constexpr const char* kEntrance = "entrance";
inline constexpr const char* kGreeter = "greeter";
}  // namespace actors

/// The effects that scripts play by name, and what they show.
namespace effects {
inline constexpr const char* kBeam = "fx_beam";
inline constexpr const char* kRay = "fx_ray";
// The particle effects. A script whose effect is not on the disc plays nothing.
inline constexpr const char* kFountain = "fx_fountain";
inline constexpr const char* kSparks = "fx_sparks";
inline constexpr const char* kTrail = "fx_trail";
inline constexpr const char* kSmoke = "fx_smoke";
inline constexpr const char* kChunks = "fx_chunks";
inline constexpr const char* kMotes = "fx_motes";
inline constexpr const char* kBeacon = "fx_beacon";
}  // namespace effects

/// The initial value of a position.
AsmValue PositionOf(const Vec4& position);

/// The packages "camera", "global" and "gameflow".
void AssembleGameScripts(ScriptAssembler& scripts, const NativePackages& natives);
/// The package of the interface: a HUD, a pause screen over it, and its options.
void AssembleInterfaceScripts(ScriptAssembler& scripts, const NativePackages& natives);
/// The heroes' scripts, in the package "creatures", and the settings of the game's classes for
/// them.
void AssembleHeroScripts(ScriptAssembler& scripts, const NativePackages& natives);
/// The front end's package: the title and its menu.
void AssembleFrontEndScripts(ScriptAssembler& scripts);
/// The package "creatures", and one for each region.
void AssembleRegionScripts(ScriptAssembler& scripts);

}  // namespace sample
