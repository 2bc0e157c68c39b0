#pragma once

#include "game/planner/PlanNodeDBase.h"

#include <memory>

namespace qelScene {
class CreatureRegion;
class RegionPlanningInfo;
}  // namespace qelScene

namespace game {

/// A region's planning data, read from its ".pln" file: the plan-node database and the block table,
/// both owned. The engine carries it as the region's planning information.
class RegionPlanData {
public:
    RegionPlanData();

    PlanNodeDBase* GetDatabase() const { return m_database.get(); }
    PlanBlock* GetBlock() const { return m_block.get(); }
    void SetDatabase(std::unique_ptr<PlanNodeDBase> database);
    void SetBlock(std::unique_ptr<PlanBlock> block) { m_block = std::move(block); }
    /// Puts every used node into the cell that holds it.
    void FileNodesInCells();

    /// The region that last asked for it.
    CreatureRegion* GetRegion() const { return m_region; }
    void SetRegion(CreatureRegion* region) { m_region = region; }
    bool IsGenerated() const { return m_generated; }
    void SetGenerated() { m_generated = true; }

    /// The engine's word for it, and back.
    static RegionPlanData* From(qelScene::RegionPlanningInfo* info)
    {
        return reinterpret_cast<RegionPlanData*>(info);
    }
    qelScene::RegionPlanningInfo* AsInfo()
    {
        return reinterpret_cast<qelScene::RegionPlanningInfo*>(this);
    }

private:
    std::unique_ptr<PlanNodeDBase> m_database;
    std::unique_ptr<PlanBlock> m_block;
    CreatureRegion* m_region = nullptr;
    bool m_generated = false;
};

}  // namespace game
