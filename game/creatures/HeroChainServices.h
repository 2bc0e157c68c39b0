#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"

namespace game {

/// What the game creatures ask of the heroes' chain, which is built above them and fills this in
/// at start-up. An empty entry answers as if there were no chain.
struct HeroChainServices {
    /// The two heroes as the chain made them; null for none.
    Creature* (*getHero)() = nullptr;
    Creature* (*getRabbit)() = nullptr;
    /// Zero without a rabbit.
    Vec4 (*getRabbitVelocity)() = nullptr;
    /// The rabbit's whip hit a grapple sphere of this creature; `highVoltage` asks for the
    /// ability to grapple such spheres.
    void (*recordWhipHit)(Creature* creature, int32_t sphereId, int32_t contactFlags,
                          bool highVoltage) = nullptr;
};

void SetHeroChainServices(const HeroChainServices& services);

Creature* GetChainHero();
Creature* GetChainRabbit();
bool IsChainRabbit(const Creature* creature);
Vec4 GetChainRabbitVelocity();
void RecordChainWhipHit(Creature* creature, int32_t sphereId, int32_t contactFlags,
                        bool highVoltage);

}  // namespace game
