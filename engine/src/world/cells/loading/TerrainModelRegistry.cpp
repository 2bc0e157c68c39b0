/*
 * Brings the render data of single models together with their cell group, whichever of the two is
 * loaded first. The stream context reads a group name and a model index and then picks one of two
 * ways: into the model slice by slice, or in one go into a parked entry of the registry. Parked
 * entries lie in a map by group and then by index, from which Acquire moves the data into a model.
 * While the registry is locked everything takes the second way, and emptied entries stay behind as
 * a sign that their data have been here.
 */
#include "world/cells/loading/TerrainModelRegistry.h"

#include "files/resource/ResourceInput.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellManager.h"

#include <charconv>

namespace qelScene {
namespace {

constexpr char kIndexSeparator = '*';

/// Copies one model's render data as they arrive. It holds the model but not the group, whose cell
/// may own the stream.
class TerrainModelStreamContext final : public ResourceLoaderContext {
public:
    explicit TerrainModelStreamContext(ResourceInput& input) : m_input(input) {}

    LoadStatus Update() override
    {
        // Each call runs one step at most. A failed input counts as done, so the loader does not
        // wait for bytes that will not be used.
        if (m_state != State::Done && !m_input.HasFailed()) {
            if (!m_input.IsBuffered(GetBytesNeeded())) {
                return LoadStatus::Blocked;
            }
            m_state = RunStep();
        }
        return m_state == State::Done || m_input.HasFailed() ? LoadStatus::Done
                                                             : LoadStatus::Working;
    }

    /// Only parked data are a resource.
    RefPtr<RefCounted> Finish() override { return std::move(m_parked); }

private:
    enum class State { Header, Block, Textures, Done };

    static constexpr uint32_t kHeaderSize = 8;
    static constexpr uint32_t kLargestCopy = 64 * 1024;

    uint32_t GetBytesNeeded() const
    {
        // A block step needs just one byte, as it copies whatever has arrived.
        return m_state == State::Header ? kHeaderSize : m_state == State::Block ? 1 : kLargestCopy;
    }

    State RunStep()
    {
        if (m_state == State::Header) {
            if (!ReadHeader()) {
                return State::Done;
            }
            // Only data that go straight into their model come in slices; these are read now.
            if (!m_model) {
                m_data.ReadBlock(m_input);
                return ReadTextures();
            }
            return State::Block;
        }
        if (m_state == State::Block) {
            // With 10 bytes available it copies 10, with 200000 it copies 65536. The rest waits
            // for later updates, which keeps each step short.
            m_data.ReadBlock(m_input, std::clamp(m_input.GetAvailable(), 1u, kLargestCopy));
            return m_data.GetBytesLeft() > 0 ? State::Block : State::Textures;
        }
        return ReadTextures();
    }

    State ReadTextures()
    {
        m_data.ReadTextureNames(m_input, TerrainModelRegistry::kMaxTextures);
        // Without a block there is nothing to build, and neither the model nor the registry is
        // touched.
        if (m_input.Require(m_data.HasBlock())) {
            Deliver(m_data.Build());
        }
        return State::Done;
    }

    /// False when the data are not needed.
    bool ReadHeader()
    {
        m_input.ReadSymbolInto(m_groupName);
        m_index = m_input.ReadU16();
        const TerrainModelRegistry& registry = TerrainModelRegistry::Get();
        const CellGroup* group = CellManager::Get().FindGroup(m_groupName);
        // A locked registry passes over the group even when it is loaded, so its data are parked
        // like those of a missing one.
        if (group && !registry.IsLocked()) {
            if (static_cast<uint32_t>(m_index) >= group->GetModels().GetCount()) {
                m_input.ReportDamage(
                    "a model index past its cell group's models, which is left out",
                    m_input.GetPosition() - sizeof(uint16_t));
                // Points back at the index, which has just been read as two bytes.
                return false;
            }
            m_model = group->GetModel(m_index).model;
            // A model that has its render data already keeps them, and the rest of the stream is
            // not read. Finish then returns null.
            if (!m_model || m_model->GetRenderModel()) {
                // An entry that is already parked becomes the result of this load, even if its
                // data have been taken. This also keeps Park's rule that the place must be free.
                return false;
            }
        } else if ((m_parked = registry.FindParked(m_groupName, m_index))) {
            return false;
        }
        m_data.ReadSize(m_input);
        return true;
    }

    void Deliver(RenderData renderData)
    {
        if (!m_input.Require(renderData.renderModel != nullptr)) {
            return;
        }
        if (m_model) {
            m_model->SetRenderModel(std::move(renderData));
        } else {
            m_parked =
                TerrainModelRegistry::Get().Park(m_groupName, m_index, std::move(renderData));
        }
    }

    ResourceInput& m_input;
    State m_state = State::Header;
    Symbol m_groupName;
    int32_t m_index = 0;
    RefPtr<Model> m_model;  ///< Null for data that are to be parked.
    RefPtr<ParkedTerrainModel> m_parked;
    CookedRenderData m_data;
};

}  // namespace

bool TerrainModelRegistry::Acquire(Model& model, const Symbol& group, int32_t index)
{
    const RefPtr<ParkedTerrainModel> parked = FindParked(group, index);
    if (!parked || !parked->renderData.renderModel) {
        return false;
    }
    // The exchange leaves the entry empty, so a second Acquire for the same place returns false,
    // as does anyone's who still holds the entry.
    model.SetRenderModel(std::exchange(parked->renderData, {}));
    // Under the lock the emptied entry stays, and ReadHeader finds it and does not load the same
    // data again.
    if (!m_locked) {
        Slots& slots = m_groups[group];
        slots.erase(index);
        // The group goes with its last data, together with any emptied entries that a lock left in
        // it. `slots` refers into the map and must not be used after this.
        if (!HoldsData(slots)) {
            m_groups.erase(group);
        }
    }
    return true;
}

// Null for an unknown group as well as for an unknown index. The map keeps its reference, so a
// caller that goes on to erase the entry needs one of its own, as Acquire has.
ParkedTerrainModel* TerrainModelRegistry::FindParked(const Symbol& group, int32_t index) const
{
    const Slots* slots = qelSys::Find(m_groups, group);
    return slots ? Lookup(*slots, index) : nullptr;
}

RefPtr<ParkedTerrainModel> TerrainModelRegistry::Park(const Symbol& group, int32_t index,
                                                      RenderData renderData)
{
    const auto parked = MakeRef<ParkedTerrainModel>(AllocKind::Terrain);
    parked->renderData = std::move(renderData);
    // Creates the group's map at its first entry.
    return m_groups[group][index] = parked;
}

void TerrainModelRegistry::Unlock()
{
    m_locked = false;
    // Only groups in which no entry has data left are dropped.
    std::erase_if(m_groups, [](const auto& group) { return !HoldsData(group.second); });
}

bool TerrainModelRegistry::HoldsData(const Slots& slots)
{
    return std::ranges::any_of(
        slots, [](const auto& slot) { return slot.second->renderData.renderModel != nullptr; });
}

LoaderContextPtr TerrainModelRegistry::CreateContext(ResourceInput& input, const Symbol&)
{
    return MakeLoaderContext<TerrainModelStreamContext>(AllocKind::QelSys, input);
}

ParkedTerrainModel* TerrainModelRegistry::Find(const Symbol& name)
{
    const std::string_view text = name.GetText();
    if (text.find(kIndexSeparator) == text.npos) {
        return nullptr;
    }
    int32_t index = 0;
    std::from_chars(text.begin() + text.rfind(kIndexSeparator) + 1, text.end(), index);
    // "lab*007" gives the group "lab" and the index 7. Leading zeros do not matter, so the padding
    // need not match.
    return FindParked(Symbol(String(text.substr(0, text.find(kIndexSeparator)))), index);
}

Symbol MakeTerrainInstanceName(const Symbol& group, int32_t index)
{
    String suffix;
    // The index is padded to three digits but not cut: 7 gives "*007" and 1234 gives "*1234". The
    // size covers the longest int32_t with its sign, the separator and the terminator, 13 in all.
    suffix.Format(sizeof("*-2147483648"), "%c%03d", kIndexSeparator, index);
    return Symbol(SymbolConcat(group, suffix.CStr()));
}

}  // namespace qelScene
