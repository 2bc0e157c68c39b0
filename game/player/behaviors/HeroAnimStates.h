#pragma once

#include <cstdint>

namespace game {

/// The numbered animation states of the hero's animation set that its movement plays.
struct HeroAnim {
    enum : int32_t {
        kIdleAlternate = 1,
        kRun = 2,
        kGlide = 3,
        kJump = 5,
        kLand = 8,
        kDuckWalk = 11,
        kCrouch = 12,
        kTrudge = 13,
        kHelium = 17,
        kLandRolling = 20,
        kLandHard = 21,
        kTumble = 23,
        kDoubleJump = 26,
        kSprint = 59,
        kJog = 69,
        kHeliumRise = 70,
        kHeliumHover = 71,
        kHeliumFall = 72,
        kLandDuck = 78,
        kLandSkid = 79,
        kDuckSettle = 80,
        kDuckSprint = 81,
        kScurryIdle = 88,
        kScurryMove = 89,
        kNitroDrag = 93,
        kIdle = 130,
    };
};

/// The codes that the hero's movement tells the camera's script.
struct CameraNote {
    enum : int32_t {
        kStopped = 0,
        kMoving = 1,
        kClimbStart = 2,
        kClimbEnd = 3,
        kDuckStart = 4,
        kDuckEnd = 5,
        kFallStart = 10,
        kFallEnd = 11,
        kGlideStart = 12,
        kGlideEnd = 13,
        kHeliumStart = 18,
        kHeliumEnd = 19,
        kJumpStart = 20,
        kJumpEnd = 21,
        kNitroStart = 22,
        kNitroEnd = 23,
        kSlideStart = 24,
        kSlideEnd = 25,
        kScurryStart = 26,
        kScurryEnd = 27,
    };
};

/// The codes of the hero's behaviour that creature scripts hear ("onplayerbehavior").
struct HeroBehaviorCode {
    enum : int32_t {
        kJumped = 1,
        kDucked = 2,
        kLeftGround = 3,
        kHelium = 4,
    };
};

}  // namespace game
