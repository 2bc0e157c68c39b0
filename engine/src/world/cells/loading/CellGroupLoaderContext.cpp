/*
 * Reads a cell group from its chunks in small steps, builds its cells and hands them to the
 * CellManager. Each Update runs one step: BeginChunk picks a reader by tag, ReadRecords spreads
 * the long chunks over several calls, and Build makes the cells once the chunks are at an end. The
 * readers put what they make straight into m_group, so models and reels must come before the
 * instances and markers that name them by index. If the input fails, the group is dropped, and
 * Finish gives null although Update says Done.
 */
#include "world/cells/loading/CellGroupLoaderContext.h"

#include "anim/reel/AnimReel.h"
#include "anim/reel/AnimReelResource.h"
#include "collision/CollisionSystem.h"
#include "core/time/Time.h"
#include "files/resource/ChunkSequence.h"
#include "render/view/Camera.h"
#include "world/cells/CellBSP.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellKeywords.h"
#include "world/cells/CellManager.h"
#include "world/cells/loading/TerrainModelRegistry.h"
#include "world/models/CookedModel.h"
#include "world/models/ModelManager.h"
#include "world/splines/SplineManager.h"

namespace qelScene {
namespace {

constexpr uint16_t kFormat = 1;
constexpr uint32_t kLayout = 1;
/// No record is begun until this much of its chunk has arrived.
constexpr uint32_t kReadAhead = 64 * 1024;
constexpr Microseconds kSlice = 1000;

/// Where cells do not stream, everything is active from the start and for good.
void ActivateUnlessStreamed(Placement& placement)
{
    if (!CellManager::Get().StreamsCells()) {
        placement.AddActivation();
    }
}

}  // namespace

// The first two bytes are read and ignored. With another format the layout is not read, so the
// input is left after four bytes and not eight.
bool CellGroupLoaderContext::ReadHeader(ResourceInput& input)
{
    input.ReadU16();
    return input.ReadU16() == kFormat && input.ReadU32() == kLayout;
}

CellGroupLoaderContext::CellGroupLoaderContext(ResourceInput& input, const Symbol& name)
    : m_input(input), m_group(MakeRef<CellGroup>(AllocKind::Cell, name))
{
}

CellGroupLoaderContext::~CellGroupLoaderContext()
{
    // This is for a load given up halfway; once a load is done, the batch has been closed already.
    CloseCollisionBatch();
}

LoadStatus CellGroupLoaderContext::Update()
{
    if (m_state != State::Done) {
        if (!m_input.IsBuffered(kReadAhead)) {
            return LoadStatus::Blocked;
        }
        // The game goes on between steps, and its bodies must not end up in the group's tree.
        CollisionSystem::Get().BeginStaticBatch();
        m_state = RunStep();
        CollisionSystem::Get().PauseStaticBatch();
    }
    if (m_input.HasFailed()) {
        // Ending the batch takes the group as an argument, so it must come before the reset.
        CloseCollisionBatch();
        m_group.Reset();
        m_state = State::Done;
    }
    return m_state == State::Done ? LoadStatus::Done : LoadStatus::Working;
}

RefPtr<RefCounted> CellGroupLoaderContext::Finish()
{
    // The group is handed over once, and a second call gets null.
    return m_state == State::Done ? std::exchange(m_group, nullptr) : nullptr;
}

CellGroupLoaderContext::State CellGroupLoaderContext::RunStep()
{
    switch (m_state) {
    case State::BeginChunk:
        return HasAnotherChunk(m_input) ? BeginChunk() : State::Build;
    case State::ReadRecords:
        return ReadRecords();
    case State::Build:
        // The order counts: lights are matched against finished cells and the bounds these add up
        // to, and the manager gets the cells only when their lights are in.
        BuildCells();
        AssignLights();
        Register();
        return State::CloseCollision;
    case State::CloseCollision:
        CloseCollisionBatch();
        TerrainModelRegistry::Get().Check();
        break;
    case State::Done:
        break;
    }
    return State::Done;
}

namespace {

template <class Reader, size_t kCount>
Reader FindReader(const std::pair<ChunkTag, Reader> (&readers)[kCount], const ChunkTag& tag)
{
    for (const auto& [known, reader] : readers) {
        if (known == tag) {
            return reader;
        }
    }
    return nullptr;
}

}  // namespace

CellGroupLoaderContext::RecordReader CellGroupLoaderContext::FindSlicedReader(const ChunkTag& tag)
{
    using Self = CellGroupLoaderContext;
    static constexpr std::pair<ChunkTag, RecordReader> kReaders[] = {
        {"cellmdls", &Self::ReadModel},
        {"cellanim", &Self::ReadReel},
        {"cellinst", &Self::ReadInstance},
    };
    return FindReader(kReaders, tag);
}

CellGroupLoaderContext::RecordReader CellGroupLoaderContext::FindWholeReader(const ChunkTag& tag)
{
    using Self = CellGroupLoaderContext;
    static constexpr std::pair<ChunkTag, RecordReader> kReaders[] = {
        {"cellcams", &Self::ReadCamera}, {"cellight", &Self::ReadLight},
        {"cellmark", &Self::ReadMarker}, {"cellorgn", &Self::ReadOrigin},
        {"cellspln", &Self::ReadSpline},
    };
    return FindReader(kReaders, tag);
}

CellGroupLoaderContext::State CellGroupLoaderContext::BeginChunk()
{
    const uint32_t offset = m_input.GetPosition();
    const ChunkTag tag = m_input.EnterChunk().tag;
    // For these kinds the chunk stays entered from one update to the next, and ReadRecords pops
    // its limit. The other kinds are read to their end here, in a single step.
    m_readRecord = FindSlicedReader(tag);
    if (m_readRecord) {
        m_recordsLeft = m_input.ReadCount(sizeof(uint32_t));
        return State::ReadRecords;
    }
    if (const RecordReader readRecord = FindWholeReader(tag)) {
        ReadAllRecords(readRecord);
    } else if (tag == "cells") {
        ReadCells(m_cellRecords, m_input);
    } else if (tag == "attrs") {
        ReadAttributes();
    } else if (tag == "cellbsp") {
        ReadBSP();
    } else {
        m_input.ReportDamage("a chunk of a kind that no cell group holds, which is skipped",
                             offset);
    }
    m_input.PopLimit();
    return State::BeginChunk;
}

void CellGroupLoaderContext::ReadAllRecords(RecordReader readRecord)
{
    for (uint32_t left = m_input.ReadCount(sizeof(uint32_t)); left > 0; --left) {
        // A reader that returns false gives up the rest of the chunk, but the group is lost only
        // if the input has failed.
        if (!(this->*readRecord)() || m_input.HasFailed()) {
            return;
        }
    }
}

CellGroupLoaderContext::State CellGroupLoaderContext::ReadRecords()
{
    const Ticks start = ReadCycleCounter();
    // The clock is read after a record, so a call gets through at least one if any is left. With
    // records of 400 microseconds it stops after the third, at 1200. If that was the last, the
    // next call finds none left and pops the limit.
    while (m_recordsLeft > 0 && (this->*m_readRecord)() && !m_input.HasFailed()) {
        --m_recordsLeft;
        if (TicksToMicroseconds(ReadCycleCounter() - start) >= kSlice ||
            !m_input.IsBuffered(kReadAhead)) {
            return State::ReadRecords;
        }
    }
    m_input.PopLimit();
    return State::BeginChunk;
}

void CellGroupLoaderContext::ReadAttributes()
{
    KeywordTable attributes;
    attributes.LoadBinary(m_input);
    if (Vec4 ambient; attributes.GetColor(CellKeyword::kAmbient, ambient)) {
        m_group->m_ambientColor = WithW(ambient, 1);
    }
}

void CellGroupLoaderContext::ReadBSP()
{
    // An earlier failure must stay: the ClearFailure below would wipe it out, and a damaged group
    // would pass for a whole one.
    if (!m_input.HasFailed()) {
        const uint32_t offset = m_input.GetPosition();
        m_group->m_bsp = CellBSP::ReadChunk(m_input);
        if (m_input.HasFailed()) {
            // The group can do without, by the boxes of its cells.
            m_input.ClearFailure();
            m_input.ReportDamage(CellBSP::kUnreadTree, offset);
        }
    }
}

bool CellGroupLoaderContext::ReadModel()
{
    std::unique_ptr<CookedModel> cooked = ReadCookedModel(m_input);
    const bool activate = m_input.ReadU8() != 0;
    // The model has no name yet; the first instance that uses it gives it one in MakeInstance.
    // Records refer to it by its place in m_models, so the order of the file must be kept.
    RefPtr<Model> model = ModelManager::CreateModel(std::move(cooked), kEmptySymbol, nullptr);
    if (m_input.Require(model != nullptr)) {
        m_group->m_models.PushBack({std::move(model), activate});
    }
    return true;
}

bool CellGroupLoaderContext::ReadReel()
{
    const RefPtr<AnimReelResource> resource = AnimReelResource::Read(m_input);
    if (!resource) {
        return false;
    }
    // The reel is called "default" until a marker with its index names it.
    m_group->m_reels.PushBack(
        MakeRef<AnimReel>(AllocKind::AnimReel, *resource, "default"_sym, nullptr));
    return true;
}

bool CellGroupLoaderContext::ReadInstance()
{
    EditTerrain record;
    if (!record.Read(m_input)) {
        return false;
    }
    // A null goes into the list too, so an instance that is left out still takes up a place, and
    // users of the list must expect nulls.
    if (TerrainInstance* instance = m_group->m_instances.PushBack(MakeInstance(record))) {
        ActivateUnlessStreamed(*instance);
        m_group->m_instancesByName[instance->GetName()].PushBack(instance);
    }
    return true;
}

RefPtr<TerrainInstance> CellGroupLoaderContext::MakeInstance(const EditTerrain& record) const
{
    const bool byName = !record.modelName.IsEmpty();
    const int32_t index = byName ? Placement::kNoModelIndex : record.modelIndex;
    const RefPtr<Model> model =
        byName ? ModelManager::Get().GetModel(record.modelName) : m_group->GetModel(index).model;
    // A negative index turns into a huge unsigned number, so one comparison covers both ends: with
    // 3 models, -1 and 3 are both reported.
    if (!byName && static_cast<uint32_t>(index) >= m_group->GetModels().GetCount()) {
        m_input.ReportDamage(
            "an instance of a model index past the group's models, which is left out",
            record.modelIndexAt);
    }
    if (!model) {
        return nullptr;
    }
    // This must come before the instance is made, since its collision owner passes the model's
    // name to CreateCollideables.
    if (!model->GetName()) {
        model->SetName(record.name);
    }

    Symbol name = record.name;
    // Only the first instance keeps a shared name: a second "rock" with model 7 becomes "rock|7".
    // A third with model 7 gets that name as well, which is why m_instancesByName holds a list for
    // each name.
    if (!m_group->FindInstances(name).empty()) {
        String suffix;
        suffix.Format(sizeof("|-2147483648"), "|%d", index);
        name = Symbol(SymbolConcat(name, suffix.CStr()));
    }
    return MakeRef<TerrainInstance>(AllocKind::Terrain, name, record.place.ToMatrix(), *m_group,
                                    index, byName ? model.Get() : nullptr);
}

bool CellGroupLoaderContext::ReadCamera()
{
    constexpr float kAspect = 4.0f / 3;
    constexpr float kLeastNear = 1;

    EditCamera record;
    if (!ReadCellCamera(record, m_input)) {
        return false;
    }
    // The near plane is held to at least 1, so a record with 0.1 gets 1.
    const auto camera = MakeRef<Camera>(AllocKind::Camera, record.fov, kAspect,
                                        std::max(record.near, kLeastNear), record.far);
    camera->SetMatrix(record.place.ToMatrix());
    m_group->m_cameras.PushBack(camera);
    return true;
}

bool CellGroupLoaderContext::ReadLight()
{
    EditLight record;
    if (!record.Read(m_input)) {
        return false;
    }
    if (const RefPtr<CellLight> light = CreateLight(record)) {
        m_group->m_lights.PushBack(light);
    }
    return true;
}

bool CellGroupLoaderContext::ReadMarker()
{
    EditMarker record;
    if (!record.Read(m_input)) {
        return false;
    }
    const auto marker = MakeRef<MarkerInstance>(AllocKind::Cell, record, *m_group);
    ActivateUnlessStreamed(*marker);
    m_group->m_markers.PushBack(marker);
    return true;
}

bool CellGroupLoaderContext::ReadOrigin()
{
    OriginMarker record;
    if (!record.Read(m_input)) {
        return false;
    }
    m_group->m_origins.PushBack({record.place.ToMatrix(), record.name, record.extent});
    return true;
}

bool CellGroupLoaderContext::ReadSpline()
{
    EditSpline record;
    if (!ReadCellSpline(record, m_input)) {
        return false;
    }
    // The record is read even when there is no manager, so that the input moves on to the next
    // one.
    if (SplineManager::Exists()) {
        m_group->m_splines.PushBack(
            SplineManager::Get().CreateSpline(record, m_input.GetSymbolTable()));
    }
    return true;
}

void CellGroupLoaderContext::BuildCells()
{
    m_group->m_cells.Reserve(m_cellRecords.GetCount());
    for (const CellRecord& record : m_cellRecords) {
        // Cells are made only now, when the group has what the other chunks held, so it does not
        // matter where in the file the cells chunk stands.
        m_group->m_cells.PushBack(MakeRef<Cell>(AllocKind::Cell, record, *m_group));
        m_group->m_bounds.Add(record.bounds);
    }
    m_cellRecords = {};
}

void CellGroupLoaderContext::AssignLights()
{
    for (CellLight* light : m_group->GetLights()) {
        // The box starts as that of the whole group, and ClipBox cuts it down for the light. If
        // that leaves x from 10 to 30, a cell from 0 to 15 can get the light, and one from 40 to
        // 60 cannot. One light may go to several cells.
        Box3 reach = m_group->GetBounds().box;
        if (!light->ClipBox(reach)) {
            continue;
        }
        for (Cell* cell : m_group->GetCells()) {
            if (cell->GetBounds().Meets(reach)) {
                cell->AddLight(*light);
            }
        }
    }
}

void CellGroupLoaderContext::Register()
{
    for (Cell* cell : m_group->GetCells()) {
        CellManager::Get().AddCell(*cell);
    }
    CellManager::Get().AddGroup(*m_group);
}

void CellGroupLoaderContext::CloseCollisionBatch()
{
    // The last step, a failure and the destructor all come here, and clearing the flag first keeps
    // the batch from being ended twice.
    if (std::exchange(m_collisionBatchOpen, false) && CollisionSystem::Exists()) {
        CollisionSystem::Get().EndStaticBatch(m_group.Get());
    }
}

}  // namespace qelScene
