#pragma once

#include "game/player/heroes/PlayerScript.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "script/binding/Descriptor.h"

namespace game {

/// The script class of the player's hero.
class PlayerScriptDescriptor final : public ObjectDescriptor<PlayerScript, WalkerScript> {
public:
    PlayerScriptDescriptor() : ObjectDescriptor("PlayerScript", "creatures") {}

private:
    void Describe(Binder& bind) const override;
};

/// The script class of the rabbit at the chain's other end.
class BaseRabbitScriptDescriptor final : public ObjectDescriptor<BaseRabbitScript, WalkerScript> {
public:
    BaseRabbitScriptDescriptor() : ObjectDescriptor("BaseRabbitScript", "creatures") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
