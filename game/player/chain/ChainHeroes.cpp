/*
 * Keeps one current link for each hero, pointing at a do-nothing default until a hero sets its own
 * and again once it passes null, so the getters can return references without a check.
 */
#include "game/player/chain/ChainHeroes.h"

namespace game {
namespace {

class NoPlayer final : public ChainPlayerLink {};
/// The rabbit's script sets itself while it lives.
class NoRabbit final : public ChainRabbitLink {};

NoPlayer s_noPlayer;
NoRabbit s_noRabbit;
ChainPlayerLink* s_player = &s_noPlayer;
ChainRabbitLink* s_rabbit = &s_noRabbit;

}  // namespace

void SetChainPlayerLink(ChainPlayerLink* link)
{
    s_player = link ? link : &s_noPlayer;
}

ChainPlayerLink& GetChainPlayerLink()
{
    return *s_player;
}

void SetChainRabbitLink(ChainRabbitLink* link)
{
    s_rabbit = link ? link : &s_noRabbit;
}

ChainRabbitLink& GetChainRabbitLink()
{
    return *s_rabbit;
}

}  // namespace game
