#pragma once

#include "core/containers/Array.h"
#include "core/tasks/Thread.h"
#include "game/Namespace.h"

namespace game {

class Anim2D;

/// Advances the running 2D animations in the "ui" time group, so that they go on while the game
/// is paused. The game's start-up makes it and its shutdown ends it; it runs while it lists an
/// animation. (Without the start-up, as in tests, the first animation makes one that dies when it
/// stops.) It does not own the animations: each takes itself off as it stops or finishes.
class LineSegFloatThread final : public Thread {
public:
    /// Makes the one that lasts until `Destroy`, unless it exists.
    static void Create();
    static void Destroy();
    /// Null until an animation starts or the start-up makes it.
    static LineSegFloatThread* Get() { return s_instance; }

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
    /// Whether `Create` holds it.
    static constinit inline bool s_kept = false;

    Array<Anim2D*> m_running{AllocKind::Game};
};

}  // namespace game
