#pragma once

#include "core/tasks/Thread.h"
#include "game/Namespace.h"

namespace game {

/// Steps the chain once a frame, in the post-update phase, after every creature has moved.
class ChainThread final : public Thread {
public:
    ChainThread() = default;

    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return "ChainThread"; }

private:
    RunPhase OnStart(StartMode) override { return RunPhase::PostUpdate; }
    bool Update(float dt) override;
};

}  // namespace game
