/*
 * Keeps one table of function pointers into the heroes' chain and calls through it, with a neutral
 * answer for an empty entry.
 */
#include "game/creatures/HeroChainServices.h"

namespace game {
namespace {

HeroChainServices s_services;

}  // namespace

void SetHeroChainServices(const HeroChainServices& services)
{
    // Replaces the whole table, so an entry left null drops the earlier function.
    s_services = services;
}

Creature* GetChainHero()
{
    return s_services.getHero ? s_services.getHero() : nullptr;
}

Creature* GetChainRabbit()
{
    return s_services.getRabbit ? s_services.getRabbit() : nullptr;
}

bool IsChainRabbit(const Creature* creature)
{
    // Without a rabbit `GetChainRabbit` is null, which a null `creature` would otherwise match.
    return creature && creature == GetChainRabbit();
}

Vec4 GetChainRabbitVelocity()
{
    return s_services.getRabbitVelocity ? s_services.getRabbitVelocity() : g_vecZero;
}

void RecordChainWhipHit(Creature* creature, int32_t sphereId, int32_t contactFlags,
                        bool highVoltage)
{
    if (s_services.recordWhipHit) {
        s_services.recordWhipHit(creature, sphereId, contactFlags, highVoltage);
    }
}

}  // namespace game
