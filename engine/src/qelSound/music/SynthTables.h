#pragma once

#include "core/Namespaces.h"

#include <cstdint>

// The synthesizer's look-up tables. An index outside a table takes its nearest entry.

namespace qelSound {

/// Pitch values count 256ths of a semitone; that of note 60 leaves a sample at its own rate.
inline constexpr int64_t kPitchPerSemitone = 256;
inline constexpr int64_t kUnisonPitch = 60 * kPitchPerSemitone;

/// Levels are decibels above -100, so this is full scale.
inline constexpr float kFullLevel = 100;

inline constexpr int kSineQuarterTurn = 128;
inline constexpr int kSineTurn = 4 * kSineQuarterTurn;

/// The frequency ratio of a pitch value. Beyond the table's 120 notes it is computed.
float GetPitchRatio(int64_t pitch);

/// `step` is 0 to `kSineTurn`.
float GetSine(int step);

/// In steps of a tenth of a level.
float GetLevelGain(float level);

/// The levels that a velocity or volume of 0 to 127 takes away: 96 to 0.
float GetAttenuation(int value);

}  // namespace qelSound
