/*
 * Renders a short title film in memory: two still pictures, one with the name and one without, are
 * mixed anew for each frame and joined to two tracks of bells. The stills are painted once; what
 * changes over time sits in a table of weights by frame and column, so that a frame costs only a
 * few integer sums a pixel. Picture and sound both take their length from kSeconds.
 */
#include "sample/Movie.h"

#include "platform/sound/SoundRegisters.h"
#include "sample/art/Lettering.h"
#include "sample/art/Sounds.h"
#include "tests/support/movie/MovieWriter.h"

namespace sample {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int kFrameCount = 72;
constexpr float kSeconds = float(kFrameCount) / kMovieFrameRate;

Colour PaintLandscape(int x, int y)
{
    constexpr int kRidgeCount = 3;
    constexpr Colour kNight = Rgb(0.02f, 0.03f, 0.12f);
    constexpr Colour kHaze = Rgb(0.36f, 0.18f, 0.4f);

    const float u = float(x) / kWidth, v = 1 - float(y) / kHeight;
    // The edges run from high to low, so the light is full at the sun's middle and gone at a
    // distance of 0.55. The factor 0.6 stretches the glow sideways.
    const float sunlight = Square(SmoothStep(0.55f, 0, std::hypot(0.6f * (u - 0.5f), v - 0.2f)));
    const float star = Scatter(x, y) > 0.998f ? SmoothStep(0.4f, 1, v) * Scatter(y, x) : 0;
    Colour colour = Lerp(kHaze, kNight, SmoothStep(0.1f, 0.85f, v)) +
                    Rgb(0.9f, 0.55f, 0.05f) * sunlight + Grey(star);
    // From the farthest ridge to the nearest, as each covers what lies below its crest. The base
    // heights step down from 0.2 to 0.115 and 0.03, and the colours go one, two and three thirds
    // of the way from haze to night.
    for (int ridge = 0; ridge < kRidgeCount; ++ridge) {
        const float crest = 0.2f - 0.085f * ridge + 0.17f * Clouds(u, 0.3f * ridge, 6 - ridge, 7);
        colour = Lerp(colour, Lerp(kHaze, kNight, (ridge + 1.0f) / kRidgeCount),
                      SmoothStep(crest + 0.003f, crest - 0.003f, v));
    }
    return colour;
}

/// The landscape with the name in its sky.
Image AddTitle(Image picture)
{
    constexpr float kPixelsPerUnit = 4.6f;
    constexpr float kBaseline = 160;
    constexpr float kHalo = 3;
    constexpr Colour kInk = Rgb(1, 0.9f, 0.62f);

    const Lettering title("VANTOREL", 4);
    const float left = (kWidth - title.GetWidth() * kPixelsPerUnit) / 2;
    // Row 0 is the top, so the letters reach from the baseline towards smaller rows. The range
    // takes in the halo above and below; other rows keep the landscape as copied.
    const int top = FloatToInt(kBaseline - (Lettering::kHeight + kHalo) * kPixelsPerUnit);
    for (int y = top; y < kBaseline + kHalo * kPixelsPerUnit; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float distance =
                title.GetDistance(Vec4{x - left, kBaseline - y} / kPixelsPerUnit);
            const float ink = std::max(SmoothStep(0.66f, 0.42f, distance),
                                       0.3f * Square(SmoothStep(kHalo, 0, distance)));
            picture.At(x, y) = ToRgba(Lerp(PaintLandscape(x, y), kInk, ink));
        }
    }
    return picture;
}

/// The shares of the two pictures in a column of a frame, of 256.
struct Mix {
    Mix(int frame, int x)
    {
        const float time = float(frame) / kMovieFrameRate;
        const float fade = SmoothStep(0, 0.5f, time) * SmoothStep(kSeconds, kSeconds - 0.4f, time);
        const float sinceGleam = time - Lerp(0.25f, 1.15f, float(x) / kWidth);
        const float gleam = 1 + 0.8f * SmoothStep(0.3f, 0.1f, sinceGleam);
        const float shown = SmoothStep(0, 0.12f, sinceGleam) * gleam;
        // While the gleam passes, `shown` rises above 1 and the landscape's share falls below 0.
        // At 1.5 and full fade the shares are -128 and 384: they still add up to 256, so pixels
        // that are alike in both pictures keep their brightness and only the letters and their
        // halo flare.
        landscape = FloatToInt(256 * fade * (1 - shown));
        title = FloatToInt(256 * fade * shown);
    }

    Rgba Apply(Rgba a, Rgba b) const
    {
        const auto mix = [this](int from, int to) {
            // The gleam needs the clamp: with shares of -128 and 384, the values 40 and 200 give
            // 280, which would wrap around in a byte.
            return uint8_t(std::clamp((from * landscape + to * title) >> 8, 0, UINT8_MAX));
        };
        return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
    }

    int landscape;
    int title;
};

}  // namespace

Bytes MakeMovie()
{
    const Image landscape =
        Image::Make(kWidth, kHeight, [](int x, int y) { return ToRgba(PaintLandscape(x, y)); });
    const Image title = AddTitle(landscape);
    std::vector<Mix> mixes;
    // The shares do not depend on the row, so one entry serves a whole column. Entries lie frame
    // by frame, as the index in `paint` expects.
    for (int column = 0; column < kFrameCount * kWidth; ++column) {
        mixes.emplace_back(column / kWidth, column % kWidth);
    }
    const auto paint = [&](int frame, int x, int y) {
        return mixes[frame * kWidth + x].Apply(landscape.At(x, y), title.At(x, y));
    };

    const Wave left = RingBells({62, 69, 74, 78}, 0.26f, kSeconds, host::kSoundRate);
    const Wave right = RingBells({62, 66, 76, 81}, 0.3f, kSeconds, host::kSoundRate);
    // `paint` holds the pictures and the table by reference, so the bytes have to be made before
    // this function returns.
    return MovieWriter(kFrameCount, paint, kWidth, kHeight)
        .AddAudio(WriteMovieAudio(MovieAudioType::Pcm, left, right))
        .GetBytes();
}

}  // namespace sample
