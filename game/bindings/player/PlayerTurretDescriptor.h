#pragma once

#include "game/player/turret/PlayerTurret.h"
#include "script/binding/Descriptor.h"

namespace game {

/// The script class of a turret that the hero can man.
class PlayerTurretDescriptor final : public ObjectDescriptor<PlayerTurret, ZubCreatureScript> {
public:
    PlayerTurretDescriptor() : ObjectDescriptor("PlayerTurret") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
