#include "game/planner/PlanDBaseLoader.h"

#include "files/resource/ResourceInput.h"
#include "game/planner/PlanGeneration.h"
#include "scene/CreatureRegion.h"

#include <algorithm>

namespace game {
namespace {

/// Stands for a loaded planning file; nothing reads it.
class PlanFileResource final : public RefCounted {};

}  // namespace

RegionPlanData::RegionPlanData() = default;

void RegionPlanData::SetDatabase(std::unique_ptr<PlanNodeDBase> database)
{
    m_database = std::move(database);
    if (m_database) {
        m_database->SetOwner(this);
    }
}

void RegionPlanData::FileNodesInCells()
{
    m_database->ForEachUsedNode([this](int node) {
        m_block->GetCellAt(m_database->GetNodePosition(node)).nodes.insert(node);
    });
}

PlanDBaseLoader::PlanDBaseLoader() : ResourceLoader("planinfo")
{
    s_instance = this;
}

PlanDBaseLoader::~PlanDBaseLoader()
{
    s_instance = nullptr;
}

/// Reads one sub-chunk into the record. A part that its reader refuses, or that the chunk cuts
/// short, is left empty; the sub-chunks around it are read all the same.
void PlanDBaseLoader::ReadPart(ResourceInput& input, RegionPlanData& record)
{
    input.ClearFailure();
    const ChunkScope part(input);
    if (part.Is("plannode")) {
        auto database = std::make_unique<PlanNodeDBase>();
        database->Read(input);
        record.SetDatabase(database->IsValid() ? std::move(database) : nullptr);
    } else if (part.Is("planblok")) {
        auto block = std::make_unique<PlanBlock>();
        block->Read(input);
        record.SetBlock(block->IsValid() ? std::move(block) : nullptr);
    }
}

std::unique_ptr<RegionPlanData> PlanDBaseLoader::ReadRegionPlanData(ResourceInput& input)
{
    auto record = std::make_unique<RegionPlanData>();
    {
        const ChunkScope top(input);
        if (top.Is("planinfo", kVersion)) {
            // A top chunk that the file cuts short still holds the parts that came whole.
            while (input.GetRemaining() > 0 && !input.IsSourceBroken()) {
                ReadPart(input, *record);
            }
        }
    }
    if (input.IsSourceBroken()) {
        return nullptr;
    }
    if (record->GetDatabase() && record->GetBlock()) {
        record->FileNodesInCells();
    } else {
        record->SetBlock(std::make_unique<PlanBlock>());
        record->GetBlock()->SetValid(true);
        record->SetDatabase(std::make_unique<PlanNodeDBase>());
    }
    return record;
}

RefPtr<RefCounted> PlanDBaseLoader::Load(ResourceInput& input, const Symbol& name)
{
    std::unique_ptr<RegionPlanData> record = ReadRegionPlanData(input);
    if (!record) {
        return nullptr;
    }
    RegionPlanData*& slot = m_byName[name.GetText()];
    if (slot && !slot->GetRegion()) {
        // No region has asked for the one it replaces.
        std::erase_if(m_records, [slot](const auto& held) { return held.get() == slot; });
    }
    slot = record.get();
    m_records.push_back(std::move(record));
    return RefPtr<RefCounted>(new (AllocKind::RefCountObj) PlanFileResource);
}

std::string PlanDBaseLoader::KeyOf(const CreatureRegion& region)
{
    return std::string(region.GetName().View()) + ".pln";
}

RegionPlanData* PlanDBaseLoader::GetRegionPlanData(CreatureRegion& region)
{
    const auto found = m_byName.find(KeyOf(region));
    if (found == m_byName.end()) {
        return nullptr;
    }
    RegionPlanData* record = found->second;
    if (!record->IsGenerated()) {
        GenerateRegionPlanData(*record, region);
    }
    return record;
}

void PlanDBaseLoader::ReleaseRegion(const CreatureRegion* region)
{
    if (region) {
        m_byName.erase(KeyOf(*region));
    }
}

void PlanDBaseLoader::Cleanup(RegionPlanData* record, uint32_t flags)
{
    if (!record) {
        return;
    }
    // Only its own entry: a later file of the same name keeps its record.
    if (const CreatureRegion* region = record->GetRegion()) {
        const auto found = m_byName.find(KeyOf(*region));
        if (found != m_byName.end() && found->second == record) {
            m_byName.erase(found);
        }
    }
    record->SetDatabase(nullptr);
    record->SetBlock(nullptr);
    if (flags & kFreeRecord) {
        std::erase_if(m_records, [record](const auto& held) { return held.get() == record; });
    }
}

void CleanupPlanningDatabase(RegionPlanData* record, uint32_t flags)
{
    if (PlanDBaseLoader* loader = PlanDBaseLoader::Get()) {
        loader->Cleanup(record, flags);
    }
}

}  // namespace game
