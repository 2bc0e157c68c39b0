/*
 * Holds the defaults of a behaviour and the steps that bind one to a creature. A factory makes the
 * object, the creature takes ownership, and only then is it initialised.
 */
#include "scene/behavior/Behavior.h"

#include "core/tasks/TimeGroup.h"
#include "scene/Creature.h"

namespace qelScene {

bool Behavior::Finish()
{
    m_finished = true;
    m_active = false;
    return true;
}

TimeGroup& Behavior::GetTimeGroup() const
{
    return TimeGroups::Get().GetGame();
}

Behavior* AttachBehavior(Creature& creature, BehaviorFactory factory, const TuningData* birthValue)
{
    // Made before the creature is touched, so a refusal leaves its present behaviour in place.
    Behavior* behavior = factory(creature);
    if (!behavior) {
        return nullptr;
    }
    creature.SetBehavior(std::unique_ptr<Behavior>(behavior));
    behavior->SetCreature(&creature);
    // The qualified call bypasses overrides, so the base's factory pointer is set in every case.
    behavior->Behavior::SetFactory(factory);
    behavior->Init(birthValue);
    // Runs after `Init`, so class data can build on or replace what that has set.
    behavior->InitFromClass(birthValue, creature.GetClassData());
    return behavior;
}

}  // namespace qelScene
