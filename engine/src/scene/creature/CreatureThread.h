/*
 * Connects a creature to the scheduler, passing each tick on to it. The creature is held by a
 * plain pointer, so Detach must be called before it goes away; afterwards a start finishes at
 * once. A reference is held during each call.
 */
#pragma once

#include "core/tasks/TimeGroup.h"
#include "scene/Creature.h"

namespace qelScene {

/// Ticks one creature.
class CreatureThread final : public Thread {
public:
    explicit CreatureThread(Creature& creature) : m_creature(&creature) {}

    /// Stops for good.
    void Detach()
    {
        Stop();
        m_creature = nullptr;
    }

    float GetInterval() const override { return m_creature ? m_creature->GetUpdateInterval() : 0; }
    const char* GetName() const override
    {
        return m_creature ? m_creature->GetName().GetText() : "";
    }
    TimeGroup& GetTimeGroup() const override
    {
        return m_creature ? m_creature->GetTimeGroup() : Thread::GetTimeGroup();
    }

private:
    RunPhase OnStart(StartMode) override
    {
        if (!m_creature) {
            return RunPhase::Finished;
        }
        // Read at the start alone, so changing the flag on a running thread has no effect until
        // the next start.
        const bool late = m_creature->HasFlag(CreatureFlag::kRunsInPostUpdate);
        return late ? RunPhase::PostUpdate : RunPhase::Update;
    }

    // A script may destroy the creature in either of these.

    bool Update(float dt) override
    {
        // Kept because PostUpdate is given no time step of its own.
        m_dt = dt;
        return m_creature && RefPtr(m_creature)->Update(dt);
    }

    void PostUpdate() override
    {
        if (m_creature) {
            RefPtr(m_creature)->PostUpdate(m_dt);
        }
    }

    Creature* m_creature;
    float m_dt = 0;
};

}  // namespace qelScene
