/*
 * Describes the script value SoundController, which, unlike Effect, names no separate type for its
 * initial value.
 */
#pragma once

#include "game/app/sound/SoundController.h"
#include "script/binding/Descriptor.h"

namespace game {

class SoundControllerDescriptor final : public ValueDescriptor<SoundController, 1, 4> {
public:
    SoundControllerDescriptor() : ValueDescriptor("SoundController") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
