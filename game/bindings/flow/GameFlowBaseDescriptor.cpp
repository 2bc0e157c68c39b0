/*
 * Connects the script class GameFlowBase to the engine by registering its callable functions, the
 * events C++ sends to it and the script variables C++ holds handles to. Describe() is the single
 * entry and fills one binder, first with the natives through BindNatives(), then with events, the
 * level record struct and members. The Native_ wrappers adapt script arguments to the engine's own
 * calls, for example by turning a region or symbol into a name string. They keep no state
 * themselves; what they change lives in the singletons reached through Get() or behind free
 * functions.
 */
#include "game/bindings/flow/GameFlowBindings.h"

#include "game/app/UIBridge.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/flow/FlowJobs.h"
#include "game/app/flow/Stage.h"
#include "game/app/save/SaveManager.h"
#include "natives/Ignore.h"
#include "natives/world/RegionNatives.h"
#include "natives/world/StreamingNatives.h"
#include "regions/RegionWaiter.h"
#include "regions/WorldStreaming.h"
#include "world/cells/CellScheduler.h"
#include "world/map/LevelMapManager.h"

namespace game {
namespace {

// These three are latent in name only: they are done when they return.

ScriptTask* Native_loadmap(const Symbol& level)
{
    LevelMapManager::Get().Load(level);
    return nullptr;
}

// Dumping a map means unloading it: this is the counterpart of loadmap and takes the same level
// symbol.
ScriptTask* Native_dumpmap(const Symbol& level)
{
    LevelMapManager::Get().Unload(level);
    return nullptr;
}

ScriptTask* Native_playmovie(const Symbol& movie)
{
    PlayMovie(movie);
    return nullptr;
}

void Native_placeplayer(const Vec4& position, const NTRotation& rotation)
{
    PlacePlayer(position, rotation);
}

// Unlike the map wrappers above, this hands back the task from LoadRegion, so the calling script
// has something to wait on. The region object is reduced to its name string first, and lock goes
// through unchanged.
ScriptTask* Native_loadregion(const NTRegion& region, bool lock)
{
    return LoadRegion(region.GetName().ToString(), lock);
}

ScriptTask* Native_unloadregion(const NTRegion& region, bool unlock)
{
    return UnloadRegion(region.GetName().ToString(), unlock);
}

// Takes the region as a Symbol and not as an NTRegion, and returns nothing, so the script gets no
// task to wait on. That is why it is bound with Native and not Latent.
void Native_blockloadregion(const Symbol& region, bool lock)
{
    BlockLoadRegion(region.ToString(), lock);
}

void Native_setregionloadpriority(bool high)
{
    WorldStreaming::Get().SetPriorityMode(high);
}

void Native_addpostocelloverrides(const Vec4& position)
{
    CellScheduler::Get().SetVisibleCellsAt(position);
}

// Counterpart of addpostocelloverrides: a null pointer goes in where that call sets the visible
// cells from a position.
void Native_cleanorigincellarrayoverrides()
{
    CellScheduler::Get().SetVisibleCells(nullptr);
}

// Does more than its name says: after both kinds of prediction are cleared, it also files a Load
// request for the given cell. A script that only wants the predictions gone still has to name a
// cell to load.
void Native_clearworldstreamings(const Symbol& cell)
{
    NTWorldStreaming::ClearCellPredictions();
    NTWorldStreaming::ClearRegionPredictions();
    CellScheduler::Get().AddRequest(cell, CellRequestKind::Load);
}

// The wrappers that return a ScriptTask pointer are bound with Latent and the void ones with
// Native, so changing a wrapper's return type means changing its line here too. The strings are
// the names scripts use, so a rename has to be made on both sides.
void BindNatives(qelScript::Binder<GameFlowBase>& bind)
{
    bind.Native<&GameFlowBase::GetArgsStartRegion>("getargsstartregion");
    bind.Native<&UpdateUI>("updateui");
    // The name stays callable although no game function stands behind it; Ignore is given the
    // script's argument types so that the signature is still described. setupoverlayregionediting
    // and setaseditregion are handled the same way.
    bind.Native<&Ignore<Symbol>>("printtoconsole");
    bind.Native<&GameFlowBase::CanPause>("canpause");
    bind.Native<&GameFlowBase::SetCurrentLevelName>("setcurrentlevelname");
    bind.Native<&GameFlowBase::GetCurrentLevelName>("getcurrentlevelname");
    bind.Native<&RegionToIndex>("regiontoindex");
    bind.Native<&IndexToRegion>("indextoregion");
    bind.Native<&GameFlowBase::RegionToLevel>("regiontolevel");
    bind.Native<&GameFlowBase::LevelToFacilityMapSection>("leveltofacilitymapsection");
    bind.Native<&GameFlowBase::FacilityMapSectionToLevel>("facilitymapsectiontolevel");
    bind.Native<&Ignore<Symbol, Symbol>>("setupoverlayregionediting");
    bind.Native<&PreloadFrontEndCleanup>("preloadfrontendcleanup");
    bind.Latent<&StartLoadingUI>("loadui");
    bind.Latent<&Native_loadmap>("loadmap");
    bind.Latent<&Native_dumpmap>("dumpmap");
    bind.Latent<&Native_playmovie>("playmovie");
    bind.Native<&SetCameraMode>("setcameramode");
    bind.Latent<&StartPrediction>("startprediction");
    bind.Latent<&StopPrediction>("stopprediction");
    bind.Latent<&DumpPrediction>("dumpprediction");
    bind.Native<&Native_placeplayer>("placeplayer");
    bind.Native<&DestroyPlayer>("destroyplayer");
    bind.Native<&MakeNewPlayer>("makenewplayer");
    bind.Native<&SendPlayerToRegionWaiter>("sendplayertoregionwaiter");
    bind.Native<&DoneWaitingForLoad>("donewaitingforload");
    bind.Latent<&Native_loadregion>("loadregion");
    bind.Latent<&Native_unloadregion>("unloadregion");
    bind.Native<&Ignore<const NTRegion&>>("setaseditregion");
    bind.Native<&Native_blockloadregion>("blockloadregion");
    bind.Native<&GameFlowBase::LoadDeathRegion>("loaddeathregion");
    bind.Native<&Native_setregionloadpriority>("setregionloadpriority");
    bind.Native<&Native_addpostocelloverrides>("addpostocelloverrides");
    bind.Native<&Native_cleanorigincellarrayoverrides>("cleanorigincellarrayoverrides");
    bind.Native<&Native_clearworldstreamings>("clearworldstreamings");
    bind.Native<&GetCameraScript>("getcamera");
    bind.Native<&UpdateCamera>("updatecamera");
    bind.Native<&GameFlowBase::SetCanPause>("setcanpause");
    bind.Native<&GameFlowBase::SetPlayerInHeaven>("setplayerinheaven");
    bind.Native<&GameFlowBase::IsPlayerInHeaven>("isplayerinheaven");
}

}  // namespace

void GameFlowBaseDescriptor::Describe(Binder& bind) const
{
    BindNatives(bind);

    bind.Event(GameFlowBase::Send_onlevelrequest, "onlevelrequest");
    bind.Event(GameFlowBase::Send_onlevelneededforplayerdeath, "onlevelneededforplayerdeath");
    bind.Event(GameFlowBase::Send_onlevelneededforplayerteleport, "onlevelneededforplayerteleport");

    bind.RequireEnums(1);
    // Only the regions and the facility map section get C++ handles; Skip() takes the place of a
    // Field() call and names nothing.
    bind.Struct<LevelRecord>("levelrecord")
        .Field(LevelRecord::regions, "regions")
        .Field(LevelRecord::facilityMapSection, "facilitymapsection")
        .Skip();

    bind.Member(GameFlowBase::s_levels, "levels");
    // Required by type and name alone, while the members around it are tied to static handles that
    // C++ code can use.
    bind.RequireMember<Symbol>("newgamespawnername");
    bind.Member(GameFlowBase::s_deathRegion, "deathregion");
    bind.Member(GameFlowBase::s_uiManagerName, "uimanagername");
}

}  // namespace game
