#pragma once

#include "game/app/flow/GameFlowBase.h"
#include "game/app/save/SaveManager.h"
#include "game/app/state/GlobalScripts.h"
#include "tests/support/game/save/SaveWriter.h"
#include "tests/support/regions/RegionFixture.h"

#include <gmock/gmock.h>

namespace game {

/// A small game, started as the real one is. Its level "Atrium" has the regions "hall" and "vault",
/// "waste" has "sewer", and "corridor" is a transition. What is saved is the player's "coins" and
/// each region's "visits".
class FlowTest : public testing::Test {
protected:
    FlowTest();
    ~FlowTest() override;

    /// Adds a level to the table of the game-flow script.
    void AddLevel(const char* name, const char* section, std::vector<const char*> regions);
    /// Lines of keyword text.
    static void Configure(const std::string& settings);

    static GameFlowBase& Flow() { return *GetGameFlow(); }
    static SaveManager& Saves() { return *GetSaveManager(); }
    static BasePlayerGlobalScript& Player() { return *GetPlayerGlobals(); }
    static int& Coins() { return support::Member<int>(Player(), "coins"); }
    /// Loads the region if need be.
    static int& Visits(const char* region);

    void DumpRegion(const char* region);
    static void RunFrames(int count);

    support::RegionFixture world;
    support::SaveWriter newGame;
};

}  // namespace game
