#pragma once

#include "core/tasks/Thread.h"
#include "game/creatures/HitInfo.h"

namespace game {

class ZubCreatureScript;

/// Tells the scripts of a hit that a creature took: its own "ongethit", then the attacker's
/// "onattack" or "onblock". It runs once, in the update after the hit, so that no script runs
/// while the collision system hands out its contacts. It keeps the receiver and the hit data alive
/// until then.
class DeferredGetHit final : public Thread {
public:
    /// Starts it.
    static void Schedule(ZubCreatureScript& receiver, const HitInfo& hit);

    DeferredGetHit(ZubCreatureScript& receiver, const HitInfo& hit);

    const char* GetName() const override { return "DeferredGetHit"; }

private:
    bool Update(float dt) override;

    GCRootPtr<ZubCreatureScript> m_receiver;
    HitInfo m_hit;
};

}  // namespace game
