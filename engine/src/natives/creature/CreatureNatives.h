#pragma once

#include "script/binding/Descriptor.h"

namespace qelScene {
class Creature;
}

namespace qelNatives {

/// Natives take and return the value as a `Creature*`.
class CreatureDescriptor final : public ValueDescriptor<WeakPtr<Creature>, 4, 4> {
public:
    CreatureDescriptor() : ValueDescriptor("Creature") {}

    // TODO(natives): describe its natives.
};

}  // namespace qelNatives
