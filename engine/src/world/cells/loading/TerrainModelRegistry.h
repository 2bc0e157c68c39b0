#pragma once

#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"
#include "world/models/RenderData.h"

namespace qelScene {

class Model;

/// Render data that wait for their cell group. They are empty once they have been taken over.
struct ParkedTerrainModel final : RefCounted {
    RenderData renderData;
};

/// Loads the resource type "terrmodl": the render data of one model of a cell group. They go
/// straight into the model if the group is loaded, and are parked until it asks for them if not.
class TerrainModelRegistry final : public ResourceLoader,
                                   public Singleton<TerrainModelRegistry, AllocKind::QelSys> {
public:
    static constexpr ChunkTag kTag{"terrmodl"};
    static constexpr uint32_t kMaxTextures = 128;

    /// Hands parked data over to the model; false when there are none.
    bool Acquire(Model& model, const Symbol& group, int32_t index);
    /// Null when nothing is parked there.
    ParkedTerrainModel* FindParked(const Symbol& group, int32_t index) const;
    /// The place must be free.
    RefPtr<ParkedTerrainModel> Park(const Symbol& group, int32_t index, RenderData renderData);

    /// While it is locked all data are parked, and a place stays taken once its data have gone.
    void Lock() { m_locked = true; }
    void Unlock();
    bool IsLocked() const { return m_locked; }
    /// The hook for the end of a group's load. Data may well be left over, so it finds no fault.
    void Check() const {}

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;
    /// By a name of `MakeTerrainInstanceName`.
    ParkedTerrainModel* Find(const Symbol& name) override;

private:
    friend Singleton;

    using Slots = Map<int32_t, RefPtr<ParkedTerrainModel>>;

    TerrainModelRegistry() : ResourceLoader(kTag) {}

    static bool HoldsData(const Slots& slots);

    Map<Symbol, Slots> m_groups;
    bool m_locked = false;
};

/// "lab*007"
Symbol MakeTerrainInstanceName(const Symbol& group, int32_t index);

}  // namespace qelScene
