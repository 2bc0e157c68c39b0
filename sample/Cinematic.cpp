#include "sample/Cinematic.h"

#include "sample/Creatures.h"
#include "sample/art/Sounds.h"
#include "sample/places/Plan.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/cinematic/CinematicWriter.h"

namespace sample {

void AddCinematic(BundleWriter& bundle)
{
    constexpr float kGreetingTime = 3.5f;
    constexpr float kEndTime = 5.5f;

    CinematicWriter arrival;
    arrival.Cut(0, "camera").Fov(0, 50).Fov(kEndTime, 60);
    arrival.At(kGreetingTime, {"soundplay", 0, sounds::kChime, true});

    // It ends where the chase camera takes over: behind the hero at the entrance and as high as it
    // looks at it, pulled in to its distance from the hall's south wall, so that the first frame of
    // play shows the hero whole.
    constexpr float kChaseLookHeight = 50;
    constexpr float kChaseRise = 60;
    constexpr float kChaseDistance = 260;
    constexpr float kChaseWallGap = 24;
    const float pulledIn = (kEntrance.y - kHall.box.min.y - kChaseWallGap) / kChaseDistance;
    const Vec4 lookPoint = WithZ(kEntrance, kChaseLookHeight);
    const Vec4 chaseEye = lookPoint + Vec4{0, -kChaseDistance, kChaseRise} * pulledIn;
    arrival.Actor("camera")
        .Key(0, {-60, 900, 330})
        .Key(2, {120, 620, 190}, {20, -170, -70})
        .Key(4, {50, 270, 100}, {-50, -130, -5})
        .Key(kEndTime, chaseEye)
        .LookAt("focus");
    arrival.Actor("focus")
        .Key(0, WithZ(kGalleryDoor, 350))
        .Key(2, WithZ(kFountain, 130) + kAxisY * 60, {-40, -200, -70})
        .Key(4, WithZ(kGreetingSpot, 80) + kAxisY * 40)
        .Key(kEndTime, lookPoint);

    const Vec4 walk = kAxisY * (kWalkingSpeed * kGreetingTime);
    arrival.Actor(actors::kGreeter)
        .Double(classes::kKeeper, actors::kGreeter)
        .KeepRotation()
        .Line(0, kGreetingSpot + walk, kGreetingTime, kGreetingSpot)
        .Key(kEndTime, kGreetingSpot)
        .At(0, {"animloop", moves::kWalk, true})
        .At(kGreetingTime, {"animloop", moves::kWave, true});

    AddChime(bundle);
    bundle.Add("cinematc", kCinematicName, arrival.Payload());
}

}  // namespace sample
