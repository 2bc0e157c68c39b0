#pragma once

#include "game/creatures/ZubCreatureScript.h"

namespace game {

/// A creature script whose animations block the planner's paths: it starts no animation of its own
/// accord, and "playanimation" waits for one pass of a sequence that the creature knows.
class AnimBlockableScript final : public ZubCreatureScript {
public:
    using ZubCreatureScript::ZubCreatureScript;

    /// Instead of the base preparation: makes the creature's bodies planning barriers.
    void PrepareStart(int value) override;
    /// Null for an empty or unknown name, and without animation; `count` is not used.
    ScriptTask* PlayAnimation(const Symbol& name, int count) override;
    void StartAnimation(const Symbol&) override {}
};

}  // namespace game
