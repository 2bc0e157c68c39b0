/*
 * Delivers movement events to the player's and the rabbit's scripts, looking up the receiver at
 * each send and indexing that hero's handle set by the event.
 */
#include "game/player/movement/HeroScriptEvents.h"

#include "game/player/Player.h"
#include "game/player/chain/Chain.h"
#include "scene/script/BaseCreatureScript.h"

namespace game {

namespace {

// Indexed by `HeroEvent`, so the order must match the enum. A missing entry would still compile
// and leave a null pointer at the end.
constexpr std::array<const char*, kHeroEventCount> kNames = {
    "onstartduck",   "onendduck",     "onslidestart",     "onslideend",   "onlanded",
    "onjumpstart",   "onscurrystart", "onscurryidle",     "onscurrymove", "onscurryend",
    "onstartclimb",  "onclimbhit",    "onclimbmove",      "onclimbidle",  "onendclimb",
    "onheliumstart", "onheliumover",  "onstartnitrodrag", "onnitrodrag",  "onendnitrodrag",
};

void Send(const HeroEventSet& events, BaseCreatureScript* script, HeroEvent event)
{
    // A script without data is passed over, like a missing one.
    if (script && script->GetData()) {
        events[static_cast<size_t>(event)](*script);
    }
}

}  // namespace

const char* GetHeroEventName(HeroEvent event)
{
    const auto index = static_cast<size_t>(event);
    // `HeroEvent::Count` is 20, equal to the size, so it falls to the empty name.
    return index < kNames.size() ? kNames[index] : "";
}

void SendToPlayer(HeroEvent event)
{
    Send(g_playerScriptEvents, GetPlayerScript(), event);
}

void SendToRabbit(HeroEvent event)
{
    const Creature* rabbit = Chain::GetRabbitCreature();
    Send(g_rabbitScriptEvents, rabbit ? rabbit->GetScriptObject() : nullptr, event);
}

void SendToRabbitThenPlayer(HeroEvent event)
{
    SendToRabbit(event);
    SendToPlayer(event);
}

void SendToPlayerThenRabbit(HeroEvent event)
{
    SendToPlayer(event);
    SendToRabbit(event);
}

}  // namespace game
