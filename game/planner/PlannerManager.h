#pragma once

#include "collision/PlannerService.h"
#include "game/Namespace.h"

#include <memory>

namespace game {

class PlanDBaseLoader;

/// The game's planner, as the engine sees it: it hands each loaded region its planning data and
/// frees that data with the region. It owns the loader of planning files.
class PlannerManager final : public PlannerService {
public:
    PlannerManager();
    ~PlannerManager() override;

    RegionPlanningInfo* OnRegionLoaded(RegionDBase& region) override;
    void OnRegionUnloaded(RegionPlanningInfo* info) override;
    void Update() override {}
    void DebugDraw() override {}

    /// For the program's start-up table.
    static void Install();

private:
    std::unique_ptr<PlanDBaseLoader> m_loader;
};

}  // namespace game
