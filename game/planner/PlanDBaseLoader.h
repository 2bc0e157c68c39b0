#pragma once

#include "files/resource/ResourceLoader.h"
#include "game/planner/RegionPlanData.h"

#include <map>
#include <string>
#include <vector>

namespace game {

/// Reads the "planinfo" resources, one planning record per region, and keeps them by file name
/// (the region's name followed by ".pln") until their region is released.
class PlanDBaseLoader final : public ResourceLoader {
public:
    static constexpr int32_t kVersion = 37;

    PlanDBaseLoader();
    ~PlanDBaseLoader() override;

    /// A damaged part of the file loads as empty, and a top chunk of another kind or version as
    /// an empty record. Null only when the device gives out.
    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;

    /// Null for a region without a file. Completes the record from the region's planning
    /// creatures the first time it is asked for.
    RegionPlanData* GetRegionPlanData(CreatureRegion& region);
    /// Forgets the region's record, which it does not free.
    void ReleaseRegion(const CreatureRegion* region);
    /// Frees the record's parts and forgets it under its region's name; with `kFreeRecord` in
    /// `flags` the record goes too.
    void Cleanup(RegionPlanData* record, uint32_t flags);

    /// The one that the planner manager made; null while there is none.
    static PlanDBaseLoader* Get() { return s_instance; }

    /// Reads a record from a "planinfo" chunk. Without both a sound node part and a sound block
    /// part the record has empty ones. Null only when the source breaks.
    static std::unique_ptr<RegionPlanData> ReadRegionPlanData(ResourceInput& input);

private:
    static void ReadPart(ResourceInput& input, RegionPlanData& record);
    static std::string KeyOf(const CreatureRegion& region);

    static inline PlanDBaseLoader* s_instance = nullptr;

    /// By file name. A record that a later file replaces stays with the region that has it.
    std::map<std::string, RegionPlanData*> m_byName;
    std::vector<std::unique_ptr<RegionPlanData>> m_records;
};

inline constexpr uint32_t kFreeRecord = 0x1;
void CleanupPlanningDatabase(RegionPlanData* record, uint32_t flags);

}  // namespace game
