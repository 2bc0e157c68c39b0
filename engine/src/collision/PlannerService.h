#pragma once

#include "core/Namespaces.h"

#include <memory>

namespace qelScene {

class RegionDBase;

/// What the planner keeps for one region. The engine only carries the pointer.
class RegionPlanningInfo;

/// The engine's way to the path planner, which is the game's. There may be none.
class PlannerService {
public:
    /// Null while none is installed.
    static PlannerService* Get() { return s_instance.get(); }
    /// Destroys the one installed before.
    static void Install(std::unique_ptr<PlannerService> service)
    {
        s_instance = std::move(service);
    }

    virtual ~PlannerService() = default;

    /// Null for a region without planning data.
    virtual RegionPlanningInfo* OnRegionLoaded(RegionDBase& region) = 0;
    virtual void OnRegionUnloaded(RegionPlanningInfo* info) = 0;

    // The planner's own; the engine calls neither.
    virtual void Update() = 0;
    virtual void DebugDraw() = 0;

private:
    static inline std::unique_ptr<PlannerService> s_instance;
};

}  // namespace qelScene
