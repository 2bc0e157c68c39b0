/*
 * Builds the table of functions through which the application starts, runs and stops the game's
 * own systems. Nearly all entries are function addresses, so filling the table does not run them;
 * that is left to whoever holds it. Several entries come in pairs, such as create and destroy or
 * load and unload, and should be changed together.
 */
#include "game/program/GameProgram.h"

#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/CreatureServices.h"
#include "game/creatures/SignalManager.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/creatures/level/LevelCarriers.h"
#include "game/creatures/level/MoundBehavior.h"
#include "game/creatures/level/SignalVolumes.h"
#include "game/effects/GameEffects.h"
#include "game/planner/PlannerManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/cinematic/GameCinematicCommands.h"
#include "game/player/motion/SplineRegistry.h"
#include "game/ui/UIHooks.h"

namespace game {
namespace {

// The table's registerBehaviors entry holds one function, so this one gathers the separate
// registrations. A further group of behaviours joins the rest by a call here.
void RegisterGameBehaviors()
{
    RegisterLevelBehaviors();
    InstallLevelCarriers();
    RegisterPlayerBehaviors();
    RegisterChainBehavior();
    Chain::InstallServices();
}

}  // namespace

GameExtensions GetGameExtensions()
{
    // Designated initialisers must follow the order in which GameExtensions declares its members,
    // so a new entry goes at its member's place, not at the end. GetInterfaceHooks differs from
    // the functions around it: it is called right here and its result stored, so it runs whenever
    // the table is built.
    return {
        .registerNativeTypes = RegisterGameNativeTypes,
        .registerBehaviors = RegisterGameBehaviors,
        .startCreatureServices = StartCreatureServices,
        .stopCreatureServices = StopCreatureServices,
        .installPlanner = PlannerManager::Install,
        .interface = GetInterfaceHooks(),
        .hero =
            {
                .createInput = PlayerInput::Create,
                .destroyInput = PlayerInput::Destroy,
                .registerCinematicCommands = RegisterGameCinematicCommands,
                .followPlacedHero = FollowPlacedHero,
                .regionReady = MarkPlayerRegionReady,
                .footDown = OnHeroFootDown,
                .attackAnimEvent = OnHeroAttackAnimEvent,
                .enableReverb = EnableHeroReverb,
            },
        .installEffectModules = InstallEffectModules,
        .placeEffect = PlaceEffectOnCreature,
        .setEffectOwner = SetEffectOwner,
        .createSignals = SignalManager::Create,
        .destroySignals = SignalManager::Destroy,
        .resetSignals = ResetSignals,
        .acquireSurfaceScript = SurfaceScript::Acquire,
        .releaseSurfaceScript = SurfaceScript::Release,
        .loadRegionVolumes = SignalVolumes::LoadRegion,
        .unloadRegionVolumes = SignalVolumes::UnloadRegion,
        .removeAllVolumes = SignalVolumes::RemoveAll,
        .createSplineRegistry = SplineRegistry::CreateOnce,
        .destroySplineRegistry = SplineRegistry::Destroy,
        .loadRegionSplines = SplineRegistry::OnRegionLoaded,
        .unloadRegionSplines = SplineRegistry::OnRegionDumpStarted,
    };
}

}  // namespace game
