// A movie of 640 by 480 with sound, from the disc to the screen and the mixer. "x_real_time" is how
// many seconds of it are played in one second.

#include "platform/kernel/Console.h"
#include "render/movie/MoviePlayer.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/movie/MovieWriter.h"
#include "tests/support/sound/SoundFixture.h"

#include <benchmark/benchmark.h>

namespace qelMovie {
namespace {

using namespace support;

constexpr int kSeconds = 3;
constexpr int kFrames = kSeconds * kMovieFrameRate;

/// Fine detail that drifts and shimmers, for a bit rate like a real movie's.
Rgba Paint(int frame, int x, int y)
{
    const int u = x + 3 * frame;
    const int v = y + frame;
    return {static_cast<uint8_t>((u ^ v) + frame), static_cast<uint8_t>(u * v / 512),
            static_cast<uint8_t>(x + y)};
}

void PlayMovie(benchmark::State& state)
{
    const host::ConsoleCapture quiet;
    const CoreFixture core;
    const StreamFixture files;
    SoundFixture sound;
    const Wave tone = MakeTone(440, kFrames * kMovieSamplesPerFrame);
    const Bytes file = MovieWriter(kFrames, Paint)
                           .AddAudio(WriteMovieAudio(MovieAudioType::Adpcm, tone, tone))
                           .GetBytes();
    files.AddDiscFile("bench.pss", file);

    CreateMoviePlayer();
    for (auto _ : state) {
        if (MoviePlayer::Get().Play("bench") != MovieResult::Finished) {
            state.SkipWithError("the movie did not play");
        }
        sound.TakeRecording();
    }
    MoviePlayer::Destroy();
    state.counters["x_real_time"] = {kSeconds, benchmark::Counter::kIsIterationInvariantRate};
    state.counters["megabits_per_second"] = file.size() * 8e-6 / kSeconds;
}
BENCHMARK(PlayMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qelMovie
