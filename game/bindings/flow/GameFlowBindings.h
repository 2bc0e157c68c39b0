/*
 * Declares the descriptors that expose GameFlowBase, GameState and MemoryUnit to scripts. Each
 * constructor hands the script class name to its base, and Describe() is a private override, so it
 * is reached through the base class with the binder to fill.
 */
#pragma once

#include "game/app/flow/GameFlowBase.h"
#include "game/app/save/MemoryUnit.h"
#include "game/app/state/GameState.h"
#include "script/binding/Descriptor.h"

namespace game {

class GameFlowBaseDescriptor final : public ObjectDescriptor<GameFlowBase, BaseScript> {
public:
    GameFlowBaseDescriptor() : ObjectDescriptor("GameFlowBase", kGameFlowPackage) {}

private:
    void Describe(Binder& bind) const override;
};

class GameStateDescriptor final : public ValueDescriptor<GameState, 1, 4> {
public:
    GameStateDescriptor() : ValueDescriptor("GameState", kGlobalPackage) {}

private:
    void Describe(Binder& bind) const override;
};

class MemoryUnitDescriptor final : public ValueDescriptor<MemoryUnit, 1, 4> {
public:
    // Passes the name alone, with no package argument as in the two descriptors above.
    MemoryUnitDescriptor() : ValueDescriptor("MemoryUnit") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
