/*
 * Takes requests for a level, a death or a teleport from the game and hands them to the game-flow
 * script as events. A request waits in a single slot, m_request, until Tick empties it, so at most
 * one is pending. Separately, the start of a region's load is translated through the script's
 * table of levels into the current level, which swaps the level's map. The lookups use maps filled
 * by ReadLevels, so they find nothing before StartObject has run.
 */
#include "game/app/flow/GameFlowBase.h"

#include "core/app/PS2Platform.h"
#include "core/config/Settings.h"
#include "core/tasks/Scheduler.h"
#include "game/app/UIBridge.h"
#include "game/app/camera/CameraHero.h"
#include "game/app/save/SaveManager.h"
#include "qelSound/SoundManager.h"
#include "regions/RegionBigfile.h"
#include "regions/RegionRequests.h"
#include "render/RenderMemory.h"
#include "scene/classes/CreatureFactory.h"
#include "script/ScriptArray.h"
#include "script/ScriptManager.h"
#include "script/ScriptMap.h"
#include "script/binding/BoundDescriptor.h"
#include "world/map/LevelMapManager.h"

namespace game {
namespace {

const Symbol kFrontEndLevel = "frontend"_sym;
/// The regions between levels, which keep the level that the player came from.
const Symbol kTransitionsLevel = "transitions"_sym;
/// Has the script look for a place to be born at.
const Symbol kFindSpawnerLevel = "finddorskspawner"_sym;

constexpr const char* kHeroClasses[] = {"dorsk", "chain", "rabbit", "mouse"};

GCRootPtr<GameFlowBase> s_flow;

void LeaveForLauncher()
{
    PS2Platform& platform = PS2Platform::Get();
    Array<String> arguments = platform.GetArguments();
    if (Settings::Get().GetInt("PlayMovie"_sym, 0) != 0) {
        arguments.PushBack("-PlayMovie=0");
    }
    SoundManager::Get().Flush();
    platform.Exec(platform.GetBootPath(), arguments);
}

}  // namespace

GameFlowBase* GameFlowBase::New(const Symbol& className, const Symbol& packageName)
{
    return static_cast<GameFlowBase*>(
        NewObjectOfType("gameflowbase", kGameFlowPackage, className, packageName));
}

GameFlowBase::GameFlowBase(ScriptClass* scriptClass) : BaseScript(scriptClass)
{
    SetTimeScaleGroup(Scheduler::Get().GetRootTimeGroup());
}

Symbol GameFlowBase::ReadStartRegion()
{
    const Array<String>& arguments = PS2Platform::Get().GetArguments();
    const bool isGiven = !arguments.IsEmpty() && !arguments.Front().IsEmpty();
    return Symbol(NormalizeRegionName(isGiven ? arguments.Front()
                                              : Settings::Get().GetSymbol("level"_sym).ToString()));
}

void GameFlowBase::StartObject()
{
    // The lookups are filled first, so that whatever the base class starts can already ask for the
    // level of a region.
    ReadLevels();
    BaseScript::StartObject();
}

// Levels

Array<Symbol> GameFlowBase::GetLevelNames() const
{
    Array<Symbol> names;
    if (const ScriptMap* levels = s_levels.Get(*this)) {
        for (const auto& [level, record] : levels->GetEntries()) {
            names.PushBack(level);
        }
    }
    return names;
}

void GameFlowBase::ReadLevels()
{
    m_levelOfRegion.clear();
    m_sectionOfLevel.clear();
    for (const Symbol& level : GetLevelNames()) {
        // Without a table GetLevelNames gives no names, so this runs only when the table exists.
        const LevelRecord record = LevelRecord::At(s_levels(*this)->Find(level));
        if (const ScriptArray* regions = record[LevelRecord::regions]) {
            for (const Symbol& region : regions->GetElements<Symbol>()) {
                // A region listed under two levels ends up with the one read last.
                m_levelOfRegion[region] = level;
            }
        }
        m_sectionOfLevel[level] = record[LevelRecord::facilityMapSection];
    }
}

Symbol GameFlowBase::LevelToFacilityMapSection(const Symbol& level) const
{
    return Lookup(m_sectionOfLevel, level);
}

Symbol GameFlowBase::FacilityMapSectionToLevel(const Symbol& section) const
{
    // The map runs from level to section, so this is a search; if levels share a section, the
    // first in the map's order is returned.
    for (const auto& [level, itsSection] : m_sectionOfLevel) {
        if (itsSection == section) {
            return level;
        }
    }
    return {};
}

void GameFlowBase::OnLoadStarted(const String& region)
{
    // A region outside the table gives an empty level, which the call ignores, so the former level
    // stays current.
    SetCurrentLevelName(RegionToLevel(Symbol(region)));
}

// The old map is unloaded before the new one is loaded, and m_currentLevel already holds the new
// name by then. On the first call the name unloaded is empty.
void GameFlowBase::SetCurrentLevelName(const Symbol& level)
{
    if (!level || level == m_currentLevel || level == kTransitionsLevel) {
        return;
    }
    // What was visited of the old level since the last save is not kept.
    LevelMapManager::Get().Unload(std::exchange(m_currentLevel, level));
    LevelMapManager::Get().Load(level);
}

// Requests

void GameFlowBase::RequestLevel(const Symbol& level)
{
    CountFrontEndVisit(level);
    SetRenderHeapBypass(level == kFrontEndLevel);
    Submit({.level = level});
}

/// With a negative limit, every request counts and leaves.
void GameFlowBase::CountFrontEndVisit(const Symbol& level)
{
    const int limit = Settings::Get().GetInt("LevelExitCountBeforeSoftReset"_sym, 0);
    if (level != kFrontEndLevel && limit >= 0) {
        return;
    }
    // With a limit of 3, the first two front-end requests only count and the third leaves. A limit
    // of 0, the default, counts without ever leaving.
    if (++m_frontEndVisits >= limit && limit != 0) {
        LeaveForLauncher();
    }
}

void GameFlowBase::RequestPlayerDeathLevel(int regionIndex, const Vec4& position,
                                           const Vec4& rotation)
{
    // The fallback also keeps the level from being empty, since an empty one would leave the
    // request undelivered.
    const Symbol level = RegionToLevel(IndexToRegion(regionIndex));
    Submit({.kind = Request::Kind::Death,
            .level = level ? level : kFindSpawnerLevel,
            .regionIndex = regionIndex,
            .position = position,
            .rotation = rotation});
}

void GameFlowBase::RequestPlayerTeleportLevel(const Symbol& region, const Symbol& first,
                                              const Symbol& second)
{
    // The level slot holds the region here, which marks the request as pending; Deliver names the
    // region from its index.
    Submit({.kind = Request::Kind::Teleport,
            .level = region,
            .regionIndex = RegionToIndex(region),
            .first = first,
            .second = second});
}

void GameFlowBase::Submit(const Request& request)
{
    // Overwrites a request still waiting. One with an empty level thereby cancels it, because
    // WantsTick then sees nothing to deliver.
    m_request = request;
    if (Thread* thread = GetThread()) {
        thread->Start(StartMode::NextFrame);
    }
}

bool GameFlowBase::Tick(float dt)
{
    if (WantsTick()) {
        // The slot is emptied before the event goes out, so a request that the script makes while
        // handling it is kept for a later tick.
        Deliver(std::exchange(m_request, {}));
    }
    return BaseScript::Tick(dt);
}

void GameFlowBase::Deliver(const Request& request)
{
    switch (request.kind) {
    case Request::Kind::Level:
        Send_onlevelrequest(*this, request.level);
        break;
    case Request::Kind::Death:
        Send_onlevelneededforplayerdeath(*this, request.level, request.regionIndex,
                                         request.position, request.rotation);
        break;
    case Request::Kind::Teleport:
        Send_onlevelneededforplayerteleport(*this, IndexToRegion(request.regionIndex),
                                            request.first, request.second);
        break;
    }
}

// What the script asks for

void GameFlowBase::SetPlayerInHeaven(bool inHeaven)
{
    m_playerInHeaven = inHeaven;
    if (CameraHero* hero = CameraHero::Get()) {
        hero->SetInputEnabled(!inHeaven);
    }
}

void GameFlowBase::LoadUI(const Symbol& packageName)
{
    if (m_uiPackage) {
        if (m_uiPackage->GetName() == packageName) {
            return;
        }
        // The old interface's manager is released while its package is still held, and this
        // reference no longer holds the package when the collection below runs.
        ReleaseUIManager();
        m_uiPackage = nullptr;
    }
    GarbageCollector::Get().FullCollect();
    while (ReleasePendingCreatureFactory()) {
    }
    SetRenderHeapBypass(true);

    // The bundle stays open until both the package and its manager have been fetched.
    OpenRegionBigfile(packageName.ToString());
    m_uiPackage = ScriptManager::Get().GetPackage(packageName);
    AcquireUIManager(packageName);
    CloseRegionBigfile();
}

void GameFlowBase::LoadDeathRegion()
{
    // A region set by the script wins; the setting fills in only an empty one. If both are empty,
    // nothing is loaded.
    if (!s_deathRegion.Get(*this)) {
        s_deathRegion.Set(*this, Settings::Get().GetSymbol("DeathRegion"_sym));
    }
    const String name(s_deathRegion.Get(*this));
    if (name.IsEmpty()) {
        return;
    }
    RegionDBase* region = RequestRegionLoad(name)->Complete();
    if (!region) {
        return;
    }
    LockRegion(name);
    for (const char* className : kHeroClasses) {
        if (CreatureFactory* factory = FindCreatureFactory(className)) {
            region->KeepResource(*factory);
        }
    }
}

void SetGameFlow(GameFlowBase* flow)
{
    // The old flow stops listening before s_flow lets go of it, as that may be its last reference.
    // Setting the same flow again leaves it registered once.
    if (s_flow) {
        RemoveStreamEventListener(s_flow.Get());
    }
    s_flow = flow;
    if (flow) {
        AddStreamEventListener(flow);
    }
}

GameFlowBase* GetGameFlow()
{
    return s_flow;
}

}  // namespace game
