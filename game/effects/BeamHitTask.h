#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "core/tasks/Thread.h"
#include "game/Namespace.h"

namespace qelScene {
class Creature;
}

namespace game {

/// Hands a beam's hit to the creature it struck, in the scheduler's next pass. Either creature may
/// die meanwhile: a dead target gets nothing, a dead source gives no hit data.
class BeamHitTask final : public Thread {
public:
    /// Starts one; the task lets itself go once it has run.
    static void Launch(Creature* source, Creature& target, const Vec4& point);

    const char* GetName() const override { return "BeamHit"; }

private:
    BeamHitTask(Creature* source, Creature& target, const Vec4& point);

    bool Update(float dt) override;

    WeakPtr<Creature> m_source;
    WeakPtr<Creature> m_target;
    Vec4 m_point;
};

}  // namespace game
