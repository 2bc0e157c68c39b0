/*
 * Describes the script value Effect, whose initial value is an effect type and not a handle.
 */
#pragma once

#include "game/effects/EffectValue.h"
#include "script/binding/Descriptor.h"

namespace game {

class EffectDescriptor final : public ValueDescriptor<EffectRef, 4, 4, EffectTypeRef> {
public:
    EffectDescriptor() : ValueDescriptor("Effect") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
