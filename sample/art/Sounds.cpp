/*
 * Computes sounds from sine waves and noise and adds them to a bundle. Record calls a function of
 * time for each sample; many effects give it a few Struck tones, which start softly, fade, and can
 * be delayed by subtracting from the time. AddEffect then stores the wave as a sample and a sound
 * definition under one name. The music goes another way: two recorded instruments, a bank that
 * uses them, and three parts of notes with loop marks at their start and end.
 */
#include "sample/art/Sounds.h"

#include "qelSound/music/musmidi.h"
#include "tests/support/sound/MusicWriter.h"

namespace sample {
namespace {

/// A second of it is a whole number of sound blocks, and so loops without a seam.
constexpr int kRate = 22400;
constexpr float kFullLevel = 24000;

/// `level` gives the wave, from -1 to 1, at a time in seconds.
template <class Level>
Wave Record(float seconds, int rate, Level level)
{
    Wave wave(FloatToInt(seconds * rate));
    for (size_t i = 0; i < wave.size(); ++i) {
        // Sums that overshoot are clipped to 1, which becomes 24000 and stays below the 32767 of
        // 16-bit sound.
        wave[i] = FloatToInt(kFullLevel * ClampFloat(level(float(i) / rate), -1, 1));
    }
    return wave;
}

float Sine(float hertz, float time)
{
    // The fraction keeps the angle within one turn, where a float is still precise. Where a caller
    // raises hertz steadily with the time, the pitch heard rises twice as fast, since hertz * time
    // is the whole phase.
    return std::sin(kTwoPi * Fraction(hertz * time));
}

float ToHertz(int key)
{
    // An octave is 12 keys and key 69 is 440 Hz, so key 57 gives 440 / 2 = 220.
    return 440 * std::exp2((key - 69) / 12.0f);
}

/// A tone that is struck at the time 0. The higher `fading` is, the sooner it is gone.
float Struck(float hertz, float fading, float time)
{
    constexpr float kAttack = 0.004f;
    // A negative time is silence, which lets callers delay a tone. The ramp of 4 ms avoids a click
    // at the start.
    return time < 0 ? 0
                    : Sine(hertz, time) * std::exp(-fading * time) * SmoothStep(0, kAttack, time);
}

void AddEffect(BundleWriter& bundle, const char* name, const Wave& wave, const WaveOptions& options,
               const Keywords& properties)
{
    bundle.Add("sample", name, WriteSample(wave, options));
    bundle.Add("sound", name, WriteSoundDef(properties));
}

// The music

enum Instrument : uint8_t { kHarp, kStrings };

/// Both instruments are recorded at this key, whose 220 Hz fit a second exactly.
constexpr int kRootKey = 57;
constexpr uint32_t kQuaver = MusicWriter::kTicksPerBeat / 2;
constexpr uint32_t kBar = 8 * kQuaver;
// A bar is four beats, so at 0.8 seconds to the beat it takes 3.2 seconds, and the eight chords
// 25.6.
constexpr uint32_t kMicrosecondsPerBeat = 800'000;

/// A bar each: the bass, and the fifth, the octave and the tenth above it.
constexpr std::array<uint8_t, 4> kChords[] = {
    {50, 57, 62, 66}, {47, 54, 59, 62}, {43, 50, 55, 59}, {45, 52, 57, 61},
    {50, 57, 62, 66}, {42, 49, 54, 57}, {43, 50, 55, 59}, {45, 52, 57, 62},
};

struct Note {
    uint8_t key;
    uint32_t quavers;
};

// The lengths add up to 64 quavers, the 8 bars of kChords. A change must keep that sum, or the
// melody's loop drifts against the other parts.
constexpr Note kMelody[] = {
    {78, 3}, {76, 1}, {74, 2}, {69, 2}, {71, 3}, {74, 1}, {78, 4}, {79, 3},
    {78, 1}, {74, 2}, {71, 2}, {76, 8}, {78, 3}, {79, 1}, {81, 4}, {73, 3},
    {76, 1}, {78, 4}, {71, 2}, {74, 2}, {79, 2}, {78, 2}, {76, 4}, {74, 4},
};

Wave RecordHarp()
{
    constexpr float kSeconds = 2;
    return Record(kSeconds, kRate, [](float time) {
        float sum = 0;
        for (int partial = 1; partial <= 5; ++partial) {
            sum += Struck(partial * ToHertz(kRootKey), 1.2f * partial, time) / Square(partial);
        }
        // Full for the first second, then eased to nothing at the end of the sample.
        return 0.7f * sum * SmoothStep(kSeconds, kSeconds / 2, time);
    });
}

/// Two voices a hertz apart, which beat softly.
Wave RecordStrings()
{
    return Record(1, kRate, [](float time) {
        float sum = 0;
        for (int partial = 1; partial <= 4; ++partial) {
            const float hertz = partial * ToHertz(kRootKey);
            // 220 and 221 Hz, and the pairs of the other partials, are whole numbers, so one
            // second ends where it began and can loop.
            sum += (Sine(hertz, time) + 0.25f * Sine(hertz + 1, time)) / Square(partial);
        }
        return 0.5f * sum;
    });
}

TrackWriter BeginPart(uint8_t channel, Instrument instrument)
{
    return TrackWriter().OnChannel(channel).Program(instrument).Controller(kLoopStart, 0);
}

std::vector<TrackWriter> ComposeParts()
{
    constexpr int kBrokenChord[] = {0, 1, 2, 3, 2, 3, 2, 1};

    TrackWriter melody = BeginPart(0, kHarp);
    for (const auto& [key, quavers] : kMelody) {
        melody.Note(key, quavers * kQuaver, 100);
    }
    TrackWriter harp = BeginPart(1, kHarp);
    TrackWriter strings = BeginPart(2, kStrings);
    for (const auto& chord : kChords) {
        for (const int place : kBrokenChord) {
            harp.Note(chord[place], kQuaver, place == 0 ? 88 : 68);
        }
        // The top note is held while the bass lasts its bar, so both end together.
        strings.NoteOn(chord[3], 40).Note(chord[0], kBar, 52).NoteOff(chord[3]);
    }

    std::vector<TrackWriter> parts = {melody, harp, strings};
    for (TrackWriter& part : parts) {
        part.Controller(kLoopEnd, 0).End();
    }
    return parts;
}

}  // namespace

void AddMusic(BundleWriter& bundle)
{
    MusicWriter music;
    // The instruments' numbers also pick their samples, so the samples are added in the order of
    // the enum.
    music.AddSample(RecordHarp(), kRootKey, {.rate = kRate})
        .AddSample(RecordStrings(), kRootKey, {.rate = kRate, .loopStart = 0})
        .AddInstrument(kHarp, {{.volume = {.release = 5}, .sample = kHarp}})
        .AddInstrument(kStrings, {{.volume = {.attack = 0.8f, .release = 4}, .sample = kStrings}})
        .AddSequence(1, ComposeParts(), kMicrosecondsPerBeat);
    bundle.Add("musicbnk", sounds::kMusic, music.GetBank());
    bundle.Add("sound", sounds::kMusic, WriteSoundDef(MusicKeywords(sounds::kMusic)));
}

void AddChime(BundleWriter& bundle)
{
    AddEffect(bundle, sounds::kChime, RingBells({81, 86, 90}, 0.14f, 1.5f, kRate), {.rate = kRate},
              EffectKeywords(sounds::kChime));
}

void AddFountainSound(BundleWriter& bundle)
{
    constexpr float kSeconds = 2;
    constexpr int kDropsPerSecond = 24;

    int sample = 0;
    float rush = 0;
    const Wave wave = Record(kSeconds, kRate, [&](float time) {
        // A running average, a quarter new noise each time, which dulls the hiss. It and `sample`
        // live outside the function, so this relies on Record calling it once a sample, in order.
        rush = Lerp(rush, Scatter(sample++) - 0.5f, 0.25f);
        const int drop = FloatToInt(time * kDropsPerSecond);
        // Counts from the drop's own start. The next drop takes over after 1/24 second, when
        // exp(-110 / 24) has left about 1% of this one.
        const float age = time - float(drop) / kDropsPerSecond;
        const float risingPitch = Lerp(500, 1300, Scatter(drop, 1)) * (1 + 9 * age);
        return 0.5f * rush + 0.3f * Scatter(drop, 2) * Struck(risingPitch, 110, age);
    });
    AddEffect(bundle, sounds::kFountain, wave, {.rate = kRate, .loopStart = 0},
              EffectKeywords(sounds::kFountain).Float("maxdist", 1100).Float("volume", 0.7f));
}

void AddCricketSound(BundleWriter& bundle)
{
    constexpr float kPitch = 4200;
    constexpr float kTrillRate = 14;

    const Wave wave = Record(0.5f, kRate, [](float time) {
        // Two turns of a 14 Hz sine, squared, make four pulses in 0.14 seconds. The sine is back
        // at zero where the chirp stops, so it ends without a click, and silence fills the rest.
        const bool chirps = time < 2 / kTrillRate;
        return chirps ? 0.2f * Square(Sine(kTrillRate, time)) * Sine(kPitch, time) : 0;
    });
    AddEffect(bundle, sounds::kCricket, wave, {.rate = kRate, .loopStart = 0},
              EffectKeywords(sounds::kCricket).Float("maxdist", 1300));
}

void AddSparringSounds(BundleWriter& bundle)
{
    constexpr float kClankPitch = 1900, kThudPitch = 90;

    const Wave clank = Record(0.3f, kRate, [](float time) {
        // 2.7 is no whole multiple, which makes the tone ring like metal.
        return 0.4f * (Struck(kClankPitch, 18, time) + 0.5f * Struck(2.7f * kClankPitch, 30, time));
    });
    const Wave thud = Record(0.4f, kRate, [](float time) {
        // Starts half as high again, at 135 Hz, and soon settles at 90.
        return 0.6f * Struck(kThudPitch * (1 + 0.5f * std::exp(-20 * time)), 12, time);
    });
    AddEffect(bundle, sounds::kClank, clank, {.rate = kRate}, EffectKeywords(sounds::kClank));
    AddEffect(bundle, sounds::kThud, thud, {.rate = kRate}, EffectKeywords(sounds::kThud));
}

void AddSignalSounds(BundleWriter& bundle)
{
    constexpr float kCreakPitch = 220;
    const Wave creak = Record(0.5f, kRate, [](float time) {
        return 0.3f * Struck(kCreakPitch * (1 + 0.3f * time), 4, time);
    });
    AddEffect(bundle, sounds::kCreak, creak, {.rate = kRate}, EffectKeywords(sounds::kCreak));
}

void AddPlatformSounds(BundleWriter& bundle)
{
    constexpr float kLow = 70;
    const Wave rumble = Record(0.6f, kRate, [](float time) {
        return 0.25f * (Struck(kLow, 3, time) + Struck(1.41f * kLow, 5, time));
    });
    const Wave crumble = Record(0.5f, kRate, [](float time) {
        // Three tones, begun 0, 80 and 170 ms into the sound, as of pieces that break one after
        // another.
        return 0.3f * (Struck(3 * kLow, 10, time) + Struck(4.3f * kLow, 14, time - 0.08f) +
                       Struck(5.9f * kLow, 18, time - 0.17f));
    });
    const Wave rebuild = Record(
        0.5f, kRate, [](float time) { return 0.2f * Struck(2 * kLow * (1 + time), 4, time); });
    AddEffect(bundle, sounds::kRumble, rumble, {.rate = kRate}, EffectKeywords(sounds::kRumble));
    AddEffect(bundle, sounds::kCrumble, crumble, {.rate = kRate}, EffectKeywords(sounds::kCrumble));
    AddEffect(bundle, sounds::kRebuild, rebuild, {.rate = kRate}, EffectKeywords(sounds::kRebuild));
    constexpr float kTripPitch = 880;
    const Wave in =
        Record(0.3f, kRate, [](float time) { return 0.2f * Struck(kTripPitch, 12, time); });
    const Wave out =
        Record(0.3f, kRate, [](float time) { return 0.2f * Struck(0.75f * kTripPitch, 12, time); });
    AddEffect(bundle, sounds::kTripIn, in, {.rate = kRate}, EffectKeywords(sounds::kTripIn));
    AddEffect(bundle, sounds::kTripOut, out, {.rate = kRate}, EffectKeywords(sounds::kTripOut));
    const Wave ratchet = Record(0.25f, kRate, [](float time) {
        return 0.25f * (Struck(1300, 40, time) + Struck(1700, 40, time - 0.06f));
    });
    AddEffect(bundle, sounds::kRatchet, ratchet, {.rate = kRate}, EffectKeywords(sounds::kRatchet));
}

void AddFeatSounds(BundleWriter& bundle)
{
    const Wave shot = Record(0.3f, kRate, [](float time) {
        return 0.3f * (Struck(180, 25, time) + Struck(95, 12, time));
    });
    const Wave struck =
        Record(0.3f, kRate, [](float time) { return 0.25f * Struck(520, 20, time); });
    const Wave toppled = Record(0.6f, kRate, [](float time) {
        return 0.25f * (Struck(120, 6, time) + Struck(80, 6, time - 0.2f));
    });
    // C, E, G and C rise in a major chord; the lost tune falls through G, E flat and C, a minor
    // one.
    const Wave won = RingBells({72, 76, 79, 84}, 0.12f, 0.9f, kRate);
    const Wave lost = RingBells({67, 63, 60}, 0.15f, 0.8f, kRate);
    AddEffect(bundle, sounds::kShot, shot, {.rate = kRate}, EffectKeywords(sounds::kShot));
    AddEffect(bundle, sounds::kStruck, struck, {.rate = kRate}, EffectKeywords(sounds::kStruck));
    AddEffect(bundle, sounds::kToppled, toppled, {.rate = kRate}, EffectKeywords(sounds::kToppled));
    AddEffect(bundle, sounds::kWon, won, {.rate = kRate}, EffectKeywords(sounds::kWon));
    AddEffect(bundle, sounds::kLost, lost, {.rate = kRate}, EffectKeywords(sounds::kLost));
}

Wave RingBells(const std::vector<int>& keys, float interval, float seconds, int rate)
{
    return Record(seconds, rate, [&](float time) {
        float sum = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            // Negative until this bell's turn, for which Struck gives silence. With an interval of
            // 0.14 the third bell waits 0.28 seconds.
            const float hertz = ToHertz(keys[i]), age = time - i * interval;
            sum += Struck(hertz, 2, age) + 0.25f * Struck(2 * hertz, 5, age);
        }
        // The bells would still sound at the end, so the last 30% is faded to zero.
        return 0.25f * sum * SmoothStep(seconds, 0.7f * seconds, time);
    });
}

}  // namespace sample
