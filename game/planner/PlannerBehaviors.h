#pragma once

#include "collision/PolyWalker.h"
#include "game/Namespace.h"
#include "scene/behavior/CreatureBehavior.h"

#include <vector>

namespace game {

class PlanNodeDBase;

/// Marks a box around its creature in which the planner lays a grid of plan nodes. Birth data
/// {x, y, z, spacing}: the box's size, and the grid's spacing; what is not above 0 comes from
/// the class data.
class PlanHelperBehavior final : public CreatureBehavior {
public:
    static constexpr const char* kName = "planhelper";
    static Behavior* Create(Creature& creature);

    bool HandleMessage(CreatureMessage& message) override;
    bool Draw(int32_t) override { return false; }
    TimeGroup& GetTimeGroup() const override;
    void Init(const TuningData* birthValue) override;

    const Vec4& GetHalfExtents() const { return m_halfExtents; }
    float GetSpacing() const { return m_spacing; }

private:
    Vec4 m_halfExtents = g_vecZero;
    float m_spacing = 0;
};

/// Gives the planner a line of points, its creature's position first, which becomes a chain of
/// linked nodes. Birth data {count, pointer to the points}.
class PlanHelperLineBehavior final : public CreatureBehavior {
public:
    static constexpr const char* kName = "planhelperline";
    static Behavior* Create(Creature& creature);

    bool HandleMessage(CreatureMessage& message) override;
    bool OnPlanQuery(CreatureMessage& message) override;
    bool Draw(int32_t) override { return false; }
    TimeGroup& GetTimeGroup() const override;
    void Init(const TuningData* birthValue) override;

    const std::vector<Vec4>& GetPoints() const { return m_points; }

private:
    std::vector<Vec4> m_points;
};

/// Draws a trial walk from the plan node nearest its creature to the neighbour that lies most
/// nearly ahead: blue when it succeeds, red when not.
class TestPlannerBehavior final : public CreatureBehavior {
public:
    static constexpr const char* kName = "testplanner";
    static Behavior* Create(Creature& creature);

    void Update(float) override { OnTick(); }
    bool Draw(int32_t frame) override;

private:
    virtual void OnTick() {}
};

/// Finishes as soon as it is attached.
class TestLosBehavior final : public CreatureBehavior {
public:
    static constexpr const char* kName = "testlos";
    static Behavior* Create(Creature& creature);

    bool Draw(int32_t) override { return false; }
    void Init(const TuningData*) override { Finish(); }
};

/// Finishes as soon as it is attached.
class TestSeekerBehavior final : public CreatureBehavior {
public:
    static constexpr const char* kName = "testseeker";
    static Behavior* Create(Creature& creature);

    void Init(const TuningData*) override { Finish(); }

private:
    [[maybe_unused]] int32_t m_target = -1;
};

/// Slides its creature forward over the walkable faces, turning it to stand on each.
class TestPolyWalkerBehavior final : public CreatureBehavior {
public:
    static constexpr const char* kName = "testpolywalker";
    static constexpr float kSpeed = 200.0f;
    static Behavior* Create(Creature& creature);

    void Init(const TuningData*) override;
    void Update(float dt) override;
    bool Draw(int32_t frame) override;

private:
    PolyWalker m_walker;
};

/// The database of the creature's home region, or of the region that it overlays; null without.
PlanNodeDBase* GetCreaturePlanDBase(const Creature* creature);

/// The angles turned further by the rotation that takes `a` to `b`.
Vec4 RotateEulerBetween(const Vec4& angles, const Vec4& a, const Vec4& b);

/// Registers the six behaviours by name.
void RegisterPlannerBehaviors();

}  // namespace game
