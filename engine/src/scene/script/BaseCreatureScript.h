#pragma once

#include "scene/CreatureHandle.h"
#include "script/BaseScript.h"

namespace qelScene {

class CreatureMessage;

/// The script object of one creature, whose thread ticks it.
class BaseCreatureScript : public BaseScript {
public:
    explicit BaseCreatureScript(ScriptClass* scriptClass) : BaseScript(scriptClass, false) {}

    /// Null for an object of another class.
    static const BaseCreatureScript* From(const ScriptObject& object);

    /// Null until the creature binds it, and after the creature has let it go.
    Creature* GetCreature() const { return m_creature; }
    /// Lets its natives work on the creature directly.
    Creature* GetNativeTarget() const { return m_creature; }

    void StartObject() override;
    Thread* GetThread() const override;
    void SetTimeScaleGroup(TimeGroup& group) override;

    /// Runs first in `StartObject`.
    virtual void PrepareStart([[maybe_unused]] int value) {}
    /// Gets every message of the creature, after its behaviour. Returns whether it has handled it.
    virtual bool HandleMessage(CreatureMessage&) { return false; }
    /// True when it has drawn the creature, which then does not draw itself.
    virtual bool QueryHook() { return false; }

private:
    friend class Creature;

    Creature* m_creature = nullptr;
};

/// Null unless the object is the script of a creature.
Creature* GetCreatureOf(const ScriptObject& object);

}  // namespace qelScene
