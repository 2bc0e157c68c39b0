/*
 * Declares how "WalkerScript" and "Mover" are described to the script binder: the first as an
 * object class based on `ZubCreatureScript`, the second as a value that scripts hold in their own
 * data.
 */
#pragma once

#include "game/planner/walkers/Mover.h"
#include "game/planner/walkers/WalkerScript.h"
#include "script/binding/Descriptor.h"

namespace game {

class WalkerScriptDescriptor final : public ObjectDescriptor<WalkerScript, ZubCreatureScript> {
public:
    WalkerScriptDescriptor() : ObjectDescriptor("WalkerScript") {}

private:
    void Describe(Binder& bind) const override;
};

/// Assigning one `Mover` to another copies nothing.
class MoverDescriptor final : public ValueDescriptor<Mover, 128, 4> {
public:
    MoverDescriptor() : ValueDescriptor("Mover") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
