#pragma once

#include "core/containers/Array.h"
#include "core/tasks/Thread.h"
#include "game/Namespace.h"

namespace game {

class Anim2D;

/// Advances the running 2D animations in the "ui" time group, so that they go on while the game
/// is paused. It is made by the first animation that starts, and ends when none is left. It does
/// not own them: each takes itself off as it stops or finishes.
class LineSegFloatThread final : public Thread {
public:
    static void Add(Anim2D& animation);
    static void Remove(Anim2D& animation);
    /// Whether it lists the animation.
    static bool Holds(const Anim2D& animation);
    static int GetCount();

    float GetInterval() const override { return 0.0f; }
    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return "LineSegFloatThread"; }

private:
    LineSegFloatThread() = default;

    void OnStop() override;
    bool Update(float dt) override;

    static constinit inline LineSegFloatThread* s_instance = nullptr;

    Array<Anim2D*> m_running{AllocKind::Game};
};

}  // namespace game
