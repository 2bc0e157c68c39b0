#pragma once

#include "core/containers/Map.h"
#include "world/cells/Cell.h"
#include "world/cells/MarkerInstance.h"
#include "world/cells/TerrainInstance.h"

namespace qelRender {
class Camera;
class RenderWorld;
}  // namespace qelRender

namespace qelScene {

class CellBSP;
class Spline;

/// A named frame of reference in a cell group.
struct CellOrigin {
    Mat44 matrix;
    String name;
    Vec4 extent;
};

/// The cells of one "cellgrup" resource, and the models, lights and other things that they share.
/// It lives while its bundle or a region holds it.
class CellGroup final : public RefCounted {
public:
    explicit CellGroup(const Symbol& name);
    ~CellGroup() override;

    const Symbol& GetName() const { return m_name; }
    // The files that the group was cooked from.
    const String& GetGeometryPath() const { return m_geometryPath; }
    const String& GetLightMapPath() const { return m_lightMapPath; }
    const String& GetVertexLightPath() const { return m_vertexLightPath; }

    /// Searches by place and views find only the cells of their own world. Null to begin with.
    RenderWorld* GetRenderWorld() const { return m_renderWorld; }
    void SetRenderWorld(RenderWorld* world) { m_renderWorld = world; }
    const Vec4& GetAmbientColor() const { return m_ambientColor; }
    /// Around the boxes of its cells.
    const CellBounds& GetBounds() const { return m_bounds; }
    const CellBSP* GetBSP() const;

    // The lists, in the order of the file. The getters by index give null for one outside the list.

    const Array<RefPtr<Cell>>& GetCells() const { return m_cells; }
    int GetCellCount() const { return static_cast<int>(m_cells.GetCount()); }
    Cell* GetCell(int32_t index) const;

    const Array<GroupModel>& GetModels() const { return m_models; }
    GroupModel GetModel(int32_t index) const;

    /// Null where a record's model was not found.
    const Array<RefPtr<TerrainInstance>>& GetInstances() const { return m_instances; }
    TerrainInstance* GetInstance(int32_t index) const;
    std::span<TerrainInstance* const> FindInstances(const Symbol& name) const;

    const Array<RefPtr<MarkerInstance>>& GetMarkers() const { return m_markers; }
    int GetMarkerCount() const { return static_cast<int>(m_markers.GetCount()); }
    MarkerInstance* GetMarker(int32_t index) const;

    AnimReel* GetReel(int32_t index) const;
    /// Among the reels of its markers.
    AnimReel* FindReel(const Symbol& name) const;

    const Array<RefPtr<CellLight>>& GetLights() const { return m_lights; }
    const Array<RefPtr<Camera>>& GetCameras() const { return m_cameras; }
    const Array<RefPtr<Spline>>& GetSplines() const { return m_splines; }
    const Array<CellOrigin>& GetOrigins() const { return m_origins; }

    // These append, in the order of the cells. The BSP decides if there is one, else the boxes.
    void FindCellsNear(const Vec4& centre, Array<Cell*>& result, float radius) const;
    void FindCellsInBox(const Box3& box, Array<Cell*>& result) const;

private:
    friend class CellGroupLoaderContext;

    template <class QueryBSP>
    void FindCells(const Box3& box, Array<Cell*>& result, QueryBSP query) const;

    Symbol m_name;
    String m_geometryPath;
    String m_lightMapPath;
    String m_vertexLightPath;
    RenderWorld* m_renderWorld = nullptr;
    Vec4 m_ambientColor = kDefaultAmbientColor;
    CellBounds m_bounds;
    RefPtr<CellBSP> m_bsp;

    Array<RefPtr<CellLight>> m_lights{AllocKind::Cell};
    Array<RefPtr<Spline>> m_splines{AllocKind::Cell};
    Array<RefPtr<Camera>> m_cameras{AllocKind::Cell};
    Array<GroupModel> m_models{AllocKind::Cell};
    Array<RefPtr<AnimReel>> m_reels{AllocKind::Cell};
    Array<RefPtr<MarkerInstance>> m_markers{AllocKind::Cell};
    Array<CellOrigin> m_origins{AllocKind::Cell};
    Array<RefPtr<TerrainInstance>> m_instances{AllocKind::Cell};
    Map<Symbol, Array<TerrainInstance*>> m_instancesByName;
    Array<RefPtr<Cell>> m_cells{AllocKind::Cell};
};

/// A cell group that a region names, and the group once it is bound.
struct CellGroupEntry {
    String name;
    RefPtr<CellGroup> group;  ///< Null until it is bound.
};

}  // namespace qelScene
