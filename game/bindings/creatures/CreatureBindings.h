/*
 * Declares the script descriptors for ZubCreatureScript and AnimBlockableScript, the second naming
 * the first as its parent. Each constructor passes on the script-side type name, and the private
 * Describe overrides are reached through the base class.
 */
#pragma once

#include "game/creatures/AnimBlockableScript.h"
#include "script/binding/Descriptor.h"

namespace game {

class ZubCreatureScriptDescriptor final
    : public ObjectDescriptor<ZubCreatureScript, CreatureScript> {
public:
    ZubCreatureScriptDescriptor() : ObjectDescriptor("ZubCreatureScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Its natives reuse wrappers that take a ZubCreatureScript reference, so the C++ class has to stay
// convertible to that type.
class AnimBlockableScriptDescriptor final
    : public ObjectDescriptor<AnimBlockableScript, ZubCreatureScript> {
public:
    AnimBlockableScriptDescriptor() : ObjectDescriptor("AnimBlockableScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
