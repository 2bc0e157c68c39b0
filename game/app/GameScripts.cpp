/*
 * Takes hold of the script packages, classes and resources the game needs, creates the game flow
 * and global scripts from them, and undoes this at shutdown. LoadScriptPackages fills three
 * containers of references, by KeepPackage and by direct lookups, and ReleaseScriptPackages
 * empties them. The two scripts are made while the code bundle is still open.
 */
#include "game/app/Game.h"

#include "core/config/Settings.h"
#include "files/tuning/TuningDataLoader.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/state/GlobalScripts.h"
#include "regions/RegionBigfile.h"
#include "regions/RegionRequests.h"
#include "render/pixmap/Pixmap.h"
#include "scene/classes/CreatureFactory.h"
#include "script/ScriptManager.h"
#include "world/map/LevelMapManager.h"

namespace game {

/// Whatever the code bundle brings goes again when it is closed, unless something holds it.
void Game::LoadScriptPackages()
{
    OpenRegionBigfile("Code");

    KeepPackage("native"_sym);
    KeepPackage("sounds"_sym);
    KeepPackage("creatures"_sym);
    KeepPackage(Symbol(kGameFlowPackage));
    KeepPackage("camera"_sym, {"camerascript"_sym, "mapcamerascript"_sym});
    KeepPackage("tune"_sym, {"surfacescript"_sym});
    KeepPackage(Symbol(kGlobalPackage), {kOptionsGlobalClass, kPlayerGlobalClass});

    m_keptResources.PushBack(PixmapManager::Get().GetPixmap("$default"_sym));
    m_keptResources.PushBack(FindCreatureFactory("levelkeeper"));
    m_keptResources.PushBack(TuningDataLoader::DemandLoad(kRumbleDataBaseName));
    LevelMapManager::Get().LoadMapIcons();

    CreateGameFlowScript();
    CreateGlobalScripts();
    CloseRegionBigfile();
}

void Game::KeepPackage(const Symbol& name, std::initializer_list<Symbol> classNames)
{
    // A package that is not found is skipped along with its classes.
    if (const RefPtr<ScriptPackage> package = ScriptManager::Get().GetPackage(name)) {
        for (const Symbol& className : classNames) {
            m_keptClasses.PushBack(package->FindClass(className));
        }
        m_keptPackages.PushBack(package);
    }
}

void Game::ReleaseScriptPackages()
{
    // Classes are let go before the packages they were found in.
    m_keptResources = {};
    m_keptClasses = {};
    m_keptPackages = {};
}

void Game::CreateGameFlowScript()
{
    // Without a gameflowscript setting, the class is dorskgameflow.
    const Symbol className = Settings::Get().GetSymbol("gameflowscript"_sym, "dorskgameflow"_sym);
    SetGameFlow(GameFlowBase::New(className));
}

void Game::DestroyGameFlowScript()
{
    SetGameFlow(nullptr);
    ReleaseUIManager();

    NameSet loaded;
    // The names are gathered first because completing a dump may change the table being walked
    // here.
    for (const auto& [name, region] : GetLoadedRegions()) {
        loaded.insert(name);
    }
    for (const String& name : loaded) {
        RequestRegionDump(name)->Complete();
    }
}

}  // namespace game
