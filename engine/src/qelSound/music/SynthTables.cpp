/*
 * Fills its tables once from formulas, so that a playing voice looks values up instead of
 * computing powers, sines and logarithms. A pitch is split into a semitone and a remainder in
 * 256ths, and the ratios of the two parts are multiplied, so 120 and 256 entries together serve
 * 30720 pitches.
 */
#include "qelSound/music/SynthTables.h"

#include "core/math/Scalar.h"

#include <array>
#include <numbers>

namespace qelSound {
namespace {

constexpr float kSemitonesPerOctave = 12;
constexpr float kUnisonNote = kUnisonPitch / kPitchPerSemitone;
constexpr float kGainStepsPerLevel = 10;
constexpr float kMaxAttenuation = 96;
constexpr float kLoudestValue = 127;

template <size_t kSize>
class Table {
public:
    explicit Table(float (*formula)(float index))
    {
        for (size_t i = 0; i < kSize; ++i) {
            m_entries[i] = formula(i);
        }
    }

    static bool Covers(int64_t index) { return index >= 0 && index < int64_t{kSize}; }
    float operator[](int64_t index) const
    {
        return m_entries[std::clamp<int64_t>(index, 0, kSize - 1)];
    }

private:
    std::array<float, kSize> m_entries;
};

float ComputeNoteRatio(float note)
{
    return Saturate(std::exp2((note - kUnisonNote) / kSemitonesPerOctave));
}

const Table<120> kNoteRatios(ComputeNoteRatio);

const Table<kPitchPerSemitone> kFineRatios([](float step) {
    return std::exp2(step / (kSemitonesPerOctave * kPitchPerSemitone));
});

const Table<kSineTurn + 1> kSines([](float step) {
    return std::sin(step / kSineQuarterTurn * std::numbers::pi_v<float> / 2);
});

const Table<1010> kLevelGains([](float step) {
    return std::pow(10.0f, (step / kGainStepsPerLevel - kFullLevel) / 20);
});

// Halving the value costs about 12 levels: 127 gives 0, 64 gives 11.9 and 1 gives 84.2. Zero has
// no logarithm and takes the fixed maximum.
const Table<128> kAttenuations([](float value) {
    return value == 0 ? kMaxAttenuation : -40 * std::log10(value / kLoudestValue);
});

}  // namespace

float GetPitchRatio(int64_t pitch)
{
    // The mask keeps the remainder positive for negative pitches too: -1 splits into note -1 and
    // step 255, and that note is computed.
    const int64_t fine = pitch & (kPitchPerSemitone - 1);
    const int64_t note = (pitch - fine) / kPitchPerSemitone;
    const float coarse = kNoteRatios.Covers(note) ? kNoteRatios[note] : ComputeNoteRatio(note);
    return Saturate(coarse * kFineRatios[fine]);
}

float GetSine(int step)
{
    return kSines[step];
}

float GetLevelGain(float level)
{
    return kLevelGains[FloatToInt(level * kGainStepsPerLevel)];
}

float GetAttenuation(int value)
{
    return kAttenuations[value];
}

}  // namespace qelSound
