#pragma once

#include "script/binding/Descriptor.h"

namespace qelNatives {

/// The scripts' handle on the light modulation, the glow lights and the cells' ambient colours.
struct LightingValue {};

class LightingDescriptor final : public ValueDescriptor<LightingValue, 1, 4> {
public:
    LightingDescriptor() : ValueDescriptor("Lighting") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
