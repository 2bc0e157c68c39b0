#pragma once

#include "game/Namespace.h"
#include "script/binding/ScriptHandles.h"

#include <array>

namespace game {

/// The events that the heroes' movement sends to their scripts.
enum class HeroEvent : uint8_t {
    StartDuck,
    EndDuck,
    SlideStart,
    SlideEnd,
    Landed,
    JumpStart,
    ScurryStart,
    ScurryIdle,
    ScurryMove,
    ScurryEnd,
    StartClimb,
    ClimbHit,
    ClimbMove,
    ClimbIdle,
    EndClimb,
    HeliumStart,
    HeliumOver,
    StartNitroDrag,
    NitroDrag,
    EndNitroDrag,
    Count,
};

inline constexpr size_t kHeroEventCount = static_cast<size_t>(HeroEvent::Count);

/// The script's name of the event, such as "onstartduck".
const char* GetHeroEventName(HeroEvent event);

/// One hero's handles of the events, by `HeroEvent`. The player's script type and the rabbit's
/// each bind a set under the names above; until then its events reach nobody.
using HeroEventSet = std::array<ScriptEvent<void()>, kHeroEventCount>;

// The descriptors of PlayerScript and BaseRabbitScript bind them.
inline HeroEventSet g_playerScriptEvents;
inline HeroEventSet g_rabbitScriptEvents;

/// To that hero's script, when it has one.
void SendToPlayer(HeroEvent event);
void SendToRabbit(HeroEvent event);
void SendToRabbitThenPlayer(HeroEvent event);
void SendToPlayerThenRabbit(HeroEvent event);

}  // namespace game
