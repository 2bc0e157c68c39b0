#pragma once

#include "scene/CreatureHandle.h"
#include "script/binding/Descriptor.h"

namespace qelScene {
class BaseCreatureScript;
}  // namespace qelScene

namespace qelNatives {

/// Lets a script move a creature by hand, past its behaviour.
class NTCreatureController {
public:
    /// Null lets the creature go.
    void SetCreature(const BaseCreatureScript* script);
    Creature* GetNativeTarget() const;

private:
    WeakPtr<Creature> m_creature;
};

class CreatureControllerDescriptor final : public ValueDescriptor<NTCreatureController, 4, 4> {
public:
    CreatureControllerDescriptor() : ValueDescriptor("CreatureController") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
