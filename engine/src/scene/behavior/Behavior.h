#pragma once

#include "core/text/String.h"
#include "scene/CreatureHandle.h"

namespace qelThread {
class TimeGroup;
}
namespace qelResource {
class TuningData;
}

namespace qelScene {

class Behavior;
class CreatureMessage;

/// Makes a behaviour with `new`, or refuses with null. Its address is the behaviour's kind.
using BehaviorFactory = Behavior* (*)(Creature& creature);

/// The native brain of a creature, which owns it, ticks it and hands it messages.
class Behavior {
public:
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;
    virtual ~Behavior() = default;

    /// Ends its updates and messages. It still draws, and still gets `PostUpdate`.
    virtual bool Finish();
    virtual bool IsFinished() const { return m_finished; }
    bool IsActive() const { return m_active; }
    /// `Update` is called only while it is active.
    void SetActive(bool active) { m_active = active; }

    /// Returns whether it has handled the message.
    virtual bool HandleMessage(CreatureMessage& message) = 0;
    virtual void Update([[maybe_unused]] float dt) {}
    /// Only while the creature has `CreatureFlag::kBehaviorPostUpdate`.
    virtual void PostUpdate([[maybe_unused]] float dt) {}
    /// True when it has drawn the creature, which then does not draw itself.
    virtual bool Draw([[maybe_unused]] int32_t frame) { return false; }

    /// The group in which the creature runs: the game's by default.
    virtual TimeGroup& GetTimeGroup() const;
    virtual String GetName() const { return "NO NAME"; }

    virtual void SetCreature(Creature* creature) { m_owner = creature; }
    Creature* GetCreature() const { return m_owner; }

    // Called in this order once it is attached. Either data may be null.
    virtual void Init([[maybe_unused]] const TuningData* birthValue) {}
    virtual void InitFromClass([[maybe_unused]] const TuningData* birthValue,
                               [[maybe_unused]] const TuningData* classData)
    {
    }

    virtual void SetFactory(BehaviorFactory factory) { m_factory = factory; }
    virtual BehaviorFactory GetFactory() const { return m_factory; }
    virtual BehaviorFactory GetType() const { return m_factory; }

protected:
    Behavior() = default;

private:
    bool m_finished = false;
    bool m_active = true;
    BehaviorFactory m_factory = nullptr;
    Creature* m_owner = nullptr;
};

/// Makes a behaviour, gives it to the creature and initialises it. When the factory refuses, the
/// creature keeps the one it has and the result is null.
Behavior* AttachBehavior(Creature& creature, BehaviorFactory factory, const TuningData* birthValue);

}  // namespace qelScene
