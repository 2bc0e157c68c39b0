#pragma once

#include <cstdint>

namespace game {

/// The numbered animation states of the hero's animation set that its fights, hits, death and
/// debug body play.
struct FightAnim {
    enum : int32_t {
        kSmashOnce = 8,
        kAirWhip = 16,
        kAirWhipAtTarget = 21,
        kKnockedStart = 54,
        kKnockedLoop = 55,
        kKnockedLanding = 56,
        kKnockedGetUp = 57,
        kDeath = 67,
        kGetHit = 68,
        kAirSmash = 85,
        kRespawn = 87,
        kJuggle = 90,
        kCheat = 105,
        kTripFinish = 115,
        kSpin = 118,
        kSpinWindDown = 119,
        kSquished = 120,
        kChargeChain = 121,
        kIdle = 130,
    };
};

/// The codes of the hero's fights that the camera's script hears.
struct FightCameraNote {
    enum : int32_t {
        kDeath = 0,
        kRespawn = 1,
        kSpinStart = 32,
        kSpinEnd = 33,
    };
};

/// The codes of the hero's fights that creature scripts hear ("onplayerbehavior").
struct FightBehaviorCode {
    enum : int32_t {
        kNitroLunge = 5,
        kWhip = 7,
        kSwingAttack = 9,
        kSpin = 11,
        kKnockedDown = 14,
        kGotUp = 15,
        kJuggle = 16,
        kDied = 18,
    };
};

}  // namespace game
