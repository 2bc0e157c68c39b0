#pragma once

#include "core/tasks/Thread.h"
#include "world/cells/CellDrawable.h"

namespace qelScene {

class AttrDrawable;

/// Whether something has gone so far that its cells must be looked up again.
constexpr bool HasLeftItsCells(const Vec4& placedAt, const Vec4& position)
{
    constexpr float kSlack = 72;
    return DistanceSquared(placedAt, position) > Square(kSlack);
}

/// Moves a drawable to the cells around it whenever it has gone far enough.
class DrawableAttr final : public Thread {
public:
    explicit DrawableAttr(AttrDrawable& owner) : m_owner(owner) {}

    float GetInterval() const override { return 0.05f; }
    const char* GetName() const override { return "DrawableAttr"; }

private:
    bool Update(float dt) override;

    AttrDrawable& m_owner;
    Vec4 m_lastPosition = kOrigin;
};

/// A drawable of the main render world that finds its own cells.
class AttrDrawable : public CellDrawable {
public:
    AttrDrawable() : CellDrawable(AllocKind::Game) {}
    ~AttrDrawable() override { GetAttr(false); }

    /// Starts the task that follows its transform, or ends it and gives null.
    DrawableAttr* GetAttr(bool create);

    /// Without a transform, its bounds are in the world.
    void PlaceInCells();
    void RemoveFromCells();

private:
    RefPtr<DrawableAttr> m_attr;
};

}  // namespace qelScene
