#pragma once

#include "sample/art/Paint.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/sound/AdpcmEncoder.h"

namespace sample {

namespace sounds {
/// An endless tune for harp and strings, which the sequencer plays.
inline constexpr const char* kMusic = "nocturne";
inline constexpr const char* kChime = "chime";
// These two are endless too, and are heard from a place.
inline constexpr const char* kFountain = "fountain";
inline constexpr const char* kCricket = "cricket";
// A fist on a shield, and the post that takes the blow.
inline constexpr const char* kClank = "clank";
inline constexpr const char* kThud = "thud";
inline constexpr const char* kCreak = "creak";
// A slab that shakes, falls apart and comes back.
inline constexpr const char* kRumble = "rumble";
inline constexpr const char* kCrumble = "crumble";
inline constexpr const char* kRebuild = "rebuild";
// A creature comes into a watched place, and leaves it.
inline constexpr const char* kTripIn = "tripin";
inline constexpr const char* kTripOut = "tripout";
// A machine's part that clicks into place.
inline constexpr const char* kRatchet = "ratchet";
// The turret's shot, a shot striking its target and the target's fall; a tug of war won and lost.
inline constexpr const char* kShot = "shot";
inline constexpr const char* kStruck = "struck";
inline constexpr const char* kToppled = "toppled";
inline constexpr const char* kWon = "won";
inline constexpr const char* kLost = "lost";
}  // namespace sounds

void AddMusic(BundleWriter& bundle);
void AddChime(BundleWriter& bundle);
void AddFountainSound(BundleWriter& bundle);
void AddCricketSound(BundleWriter& bundle);
void AddSparringSounds(BundleWriter& bundle);
/// The creak of the gate that a signal raises.
void AddSignalSounds(BundleWriter& bundle);
/// The crumbling slab's, and the watched place's.
void AddPlatformSounds(BundleWriter& bundle);
/// The turret's and the tug of war's.
void AddFeatSounds(BundleWriter& bundle);

/// Bells that ring one after the other, a key of the scale each (60 is middle C), and die away at
/// the end.
Wave RingBells(const std::vector<int>& keys, float interval, float seconds, int rate);

}  // namespace sample
