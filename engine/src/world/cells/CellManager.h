#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/math/Vec4.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"

namespace qelRender {
class RenderWorld;
}

namespace qelSys {
class DebugTable;
}

namespace qelScene {

class Cell;
class CellGroup;
class Portal;

using CellGroupMap = Map<Symbol, CellGroup*>;
using CellMap = Map<Symbol, Cell*>;

/// Loads cell groups, and knows the loaded groups and cells by name without owning them.
class CellManager final : public ResourceLoader, public Singleton<CellManager, AllocKind::Cell> {
public:
    static constexpr ChunkTag kTag{"cellgrupmodel"};

    /// If they do not, every cell is resident from its creation.
    bool StreamsCells() const { return m_streamsCells; }
    /// The diagonal of the box around all groups.
    float GetWorldExtent() const { return m_worldExtent; }

    const CellGroupMap& GetCellGroups() const { return m_groups; }
    CellGroup* FindGroup(const Symbol& name) const { return Lookup(m_groups, name); }
    /// As `FindGroup`, but a miss is logged.
    RefPtr<CellGroup> GetCellGroup(const Symbol& name);

    const CellMap& GetCells() const { return m_cells; }
    Cell* FindCell(const Symbol& name) const { return Lookup(m_cells, name); }
    Portal* FindPortal(const Symbol& cell, const Symbol& portal) const;
    Portal* FindPortalTo(const Symbol& cell, const Symbol& adjacentCell) const;

    /// Appends the world's cells that meet the sphere.
    void FindCellsNear(const Vec4& position, const RenderWorld* world, Array<Cell*>& result,
                       float radius) const;
    /// The same into a list of the manager's, which is good until the next call.
    std::span<Cell* const> FindCellsNear(const Vec4& position, const RenderWorld* world,
                                         float radius);

    // The loader adds groups and cells, and they remove themselves.
    void AddGroup(CellGroup& group);
    void RemoveGroup(const CellGroup& group);
    /// Joins the portals from and to the cell. A cell whose name is taken is left out.
    void AddCell(Cell& cell);
    void RemoveCell(const Cell& cell);

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;
    RefCounted* Find(const Symbol& name) override;

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    friend void CreateCellManager(bool streamCells);
    friend void DestroyCellManager();

    explicit CellManager(bool streamCells);
    ~CellManager() override;

    /// Points the portals that lead to the name at the cell, or at nothing.
    void SetDestinations(const Symbol& name, Cell* cell);
    void MeasureWorld();

    bool m_streamsCells;
    float m_worldExtent = 0;
    CellGroupMap m_groups;
    CellMap m_cells;
    MultiMap<Symbol, Portal*> m_portalsByDestination;  ///< Of all the cells in the map.
    Array<Cell*> m_foundCells{AllocKind::Cell};
    std::unique_ptr<DebugTable> m_debugTables[3];
};

/// With the terrain model registry and the cell renderer. Needs the stream manager; groups need
/// collision and the model manager too, and the reels of their markers are found only if the
/// animation manager has been started.
void CreateCellManager(bool streamCells);
void DestroyCellManager();

}  // namespace qelScene
