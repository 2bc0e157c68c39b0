#pragma once

#include "core/containers/Array.h"
#include "render/view/Drawable.h"

#include <span>

namespace qelRender {
class RenderWorld;
}

namespace qelScene {

class Cell;

/// Anything that is drawn with the cells it lies in or, while it lies in none, with every view of a
/// render world. It leaves both when it dies, and must not outlive the world whose list it is in.
class CellDrawable : public Drawable {
public:
    explicit CellDrawable(AllocKind kind = AllocKind::Cell) : m_cells(kind) {}
    ~CellDrawable() override;
    CellDrawable(const CellDrawable&) = delete;
    CellDrawable& operator=(const CellDrawable&) = delete;

    /// Called in each shadow's pass, for the owner to receive that shadow. `mainFrame` is the pass
    /// in which the view itself was drawn. It must not change the drawable's cells.
    virtual void DrawInCell([[maybe_unused]] int32_t frame, [[maybe_unused]] int32_t mainFrame) {}

    /// In the order of joining.
    std::span<Cell* const> GetCells() const { return m_cells; }
    /// Makes it a member of exactly these cells.
    void SetCells(std::span<Cell* const> cells);

    void AttachToList(RenderWorld& world);
    void DetachFromList();
    bool IsInList() const { return m_fallbackWorld != nullptr; }

    /// Joins the world's cells that meet the sphere or, if none does, the world's own list. Without
    /// a world it is drawn by nobody.
    void PlaceInWorld(RenderWorld* world, const Vec4& centre, float radius);

private:
    friend class Cell;

    Array<Cell*> m_cells;
    RenderWorld* m_fallbackWorld = nullptr;
};

}  // namespace qelScene
