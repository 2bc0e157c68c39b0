/*
 * Runs the game on an edited copy of the sample disc and turns what it leaves behind into values
 * that a test can compare. The fixture's constructor copies the disc and rewrites its settings;
 * Run then writes the pad script, starts a GameProcess, waits for it and reads back the picture
 * and the sound. The free functions work on those results: some decode the picture or sound, some
 * measure pixels or a tone, and others search the log for events and their numbers.
 */
#include "tests/support/game/SampleVisit.h"

#include "platform/sound/SoundRegisters.h"

#include <png.h>

#include <complex>
#include <cstdio>
#include <numbers>

namespace support {

namespace fs = std::filesystem;

Image DecodePicture(const std::string& file)
{
    png_image png{.version = PNG_IMAGE_VERSION};
    EXPECT_TRUE(png_image_begin_read_from_memory(&png, file.data(), file.size()));
    // Asking for RGBA makes libpng convert whatever the file holds to four bytes a pixel.
    png.format = PNG_FORMAT_RGBA;
    Image image(png.width, png.height);
    // A row stride of 0 means tightly packed rows, so the pixels are written in one run from the
    // first one on.
    EXPECT_TRUE(png_image_finish_read(&png, nullptr, &image.At(0, 0), 0, nullptr));
    return image;
}

Recording DecodeSound(const std::string& file)
{
    constexpr size_t kHeaderSize = 44;
    // The samples start after the 44 header bytes, so the file must be at least that long. The
    // division drops a last, incomplete frame.
    std::vector<host::StereoFrame> frames((file.size() - kHeaderSize) / sizeof(host::StereoFrame));
    file.copy(reinterpret_cast<char*>(frames.data()), frames.size() * sizeof(frames[0]),
              kHeaderSize);
    Recording recording;
    recording.Append(frames);
    return recording;
}

// Correlates the samples with a rotating unit vector of that frequency, as one bin of a Fourier
// transform does. Over whole cycles a sine of amplitude 1000 adds up to about 500 per sample,
// which the factor 2 brings back to 1000.
double MeasureTone(const Signal& signal, double hertz)
{
    std::complex<double> sum;
    const Wave& samples = signal.GetSamples();
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += std::polar(1.0, 2 * std::numbers::pi * hertz * i / host::kSoundRate) *
               double(samples[i]);
    }
    return 2 * std::abs(sum) / samples.size();
}

int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Going on one character after each match counts overlapping ones too: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string WhipIntoTheYardsNorthEastCorner(int frames)
{
    std::string pad = "0\n140 ly=-1\n175 lx=1\n198 ly=-1\n203 lx=1 ly=-0.5\n212 lx=0.55 ly=-1\n"
                      "221 ly=-1\n259\n";
    // Each whip is one line with the button and, a frame later, one without it. For 298 frames
    // there are two, at 290 and 294, with the button gone at 291 and 295; for 290 or fewer there
    // are none.
    for (int frame = 290; frame < frames; frame += 4) {
        pad += std::to_string(frame) + " square lx=0.6 ly=-1\n" + std::to_string(frame + 1) + "\n";
    }
    return pad;
}

std::optional<Vec4> FindPhysicsEvent(const std::string& log, const std::string& creature,
                                     const std::string& event)
{
    // The space after the creature's name keeps "imp" from matching "imp2". An empty event leaves
    // the prefix ending there, so that it matches whichever event comes first.
    const std::string prefix = "physics: " + creature + " " + event;
    for (size_t at = log.find(prefix); at != log.npos; at = log.find(prefix, at + 1)) {
        Vec4 point;
        const size_t open = log.find('(', at);
        // A match without three readable numbers is passed over, and the search goes on to the
        // next.
        if (open != log.npos &&
            std::sscanf(log.c_str() + open, "(%f, %f, %f)", &point.x, &point.y, &point.z) == 3) {
            return point;
        }
    }
    return std::nullopt;
}

bool IsInk(Rgba pixel)
{
    // Each of the three colours must be at least 236; alpha plays no part.
    return pixel.red > 235 && pixel.green > 235 && pixel.blue > 235;
}

// The upper bounds x1 and y1 are left out, so columns 10 to 12 cover the pixels 10 and 11.
int CountInk(const Image& picture, int x0, int x1, int y0, int y1)
{
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ink += IsInk(picture.At(x, y)) ? 1 : 0;
        }
    }
    return ink;
}

namespace {

/// The HUD's bar, in pixels: its inside, and a row across it; and where the HUD writes the lives.
constexpr int kBarLeft = 22, kBarRight = 173, kBarRow = 28;
constexpr int kLivesLeft = 190, kLivesRight = 300, kLivesTop = 12, kLivesBottom = 40;

}  // namespace

double MeasureCarpet(const Image& picture)
{
    // The floor of 50 keeps out near-black pixels, where the ratio alone means little: red 4 with
    // green 1 would pass it. Red 60 passes with green 19 (57) but not with green 20 (60). Blue is
    // not looked at.
    const auto isCrimson = [](Rgba pixel) { return pixel.red > 50 && pixel.red > 3 * pixel.green; };
    return double(std::ranges::count_if(picture.GetPixels(), isCrimson)) /
           picture.GetPixels().size();
}

// Counts the filled pixels along one row of 151, wherever in it they lie: 75 of them give 75 /
// 151, about 0.497.
double MeasureHealthBar(const Image& picture)
{
    const auto isFilled = [](Rgba pixel) { return pixel.red > 80 && pixel.red > 3 * pixel.green; };
    int filled = 0;
    for (int x = kBarLeft; x < kBarRight; ++x) {
        filled += isFilled(picture.At(x, kBarRow)) ? 1 : 0;
    }
    return double(filled) / (kBarRight - kBarLeft);
}

std::vector<bool> ReadLives(const Image& picture)
{
    // Row by row, 110 columns by 28 rows, so each result has 3080 entries and two of them can be
    // compared directly.
    std::vector<bool> ink;
    for (int y = kLivesTop; y < kLivesBottom; ++y) {
        for (int x = kLivesLeft; x < kLivesRight; ++x) {
            ink.push_back(IsInk(picture.At(x, y)));
        }
    }
    return ink;
}

std::optional<Vec4> FindPlayerEvent(const std::string& log, const std::string& event)
{
    const std::string prefix = "player: " + event + " at (";
    const size_t at = log.find(prefix);
    Vec4 point;
    // Only the first match is tried: when its numbers cannot be read, later lines are not
    // searched.
    if (at == log.npos || std::sscanf(log.c_str() + at + prefix.size(), "%f, %f, %f", &point.x,
                                      &point.y, &point.z) != 3) {
        return std::nullopt;
    }
    return point;
}

std::vector<HeroHealth> FindHealth(const std::string& log)
{
    constexpr const char* kPrefix = "player: health ";
    std::vector<HeroHealth> changes;
    for (size_t at = log.find(kPrefix); at != log.npos; at = log.find(kPrefix, at + 1)) {
        HeroHealth health;
        // All three numbers must be read for the change to count; other lines with this prefix are
        // skipped.
        if (std::sscanf(log.c_str() + at, "player: health %f of %f, %d lives", &health.value,
                        &health.maximum, &health.lives) == 3) {
            changes.push_back(health);
        }
    }
    return changes;
}

SampleVisit::SampleVisit(Start start, int framesPerSecond)
{
    fs::copy(GetSampleDisc(), disc, fs::copy_options::recursive);
    const std::string rate = "int32 maxfps = 60;";
    std::string settings = ReadFile(disc / "vantorel/game.ini");
    const std::string visitRate = "int32 maxfps = " + std::to_string(framesPerSecond) + ";";
    // The settings must hold the text of `rate` exactly, since replace() throws when find() gives
    // npos. The added settings go on the same line, right after the new rate, and only a start at
    // the level names one.
    settings.replace(settings.find(rate), rate.size(),
                     visitRate + (start == Start::AtTheLevel
                                      ? " int32 verbosetrace = 1; symbol level = abbey;"
                                      : " int32 verbosetrace = 1;"));
    WriteFile(disc / "vantorel/game.ini", settings);
}

Visit SampleVisit::Run(int frames, const std::string& card, const std::string& pad, int idleSeconds)
{
    // The process runs in `folder`, so the bare file names in the arguments, and a relative
    // `card`, are found there.
    WriteFile(folder / "visit.pad", pad);
    std::vector<std::string> arguments = {"--headless",   "--disc",   disc,
                                          "--card",       card,       "--pad",
                                          "visit.pad",    "--frames", std::to_string(frames),
                                          "--screenshot", "visit.png"};
    if (recordSound) {
        arguments.insert(arguments.end(), {"--audio", "visit.wav"});
    }
    arguments.push_back("--");
    // What the launcher passes; the third is the play mode, the fourth the idle time-out.
    for (const int value : {0, 0, playMode, idleSeconds, 0, 0, 0, 0, 0}) {
        arguments.push_back(std::to_string(value));
    }
    // Wait() returns only once the process has ended, so the files read below are no longer being
    // written by it.
    const GameResult result = GameProcess(folder, arguments).Wait();
    // The whole error text must match, so one unexpected message fails the test even when the
    // visit otherwise went well.
    EXPECT_EQ(result.errors, expectedErrors);
    return {result, ReadFile(folder / "visit.png"),
            recordSound ? ReadFile(folder / "visit.wav") : std::string()};
}

std::string SampleVisit::ReadSave(const std::string& card) const
{
    return ReadFile(folder / card / "card0/dorsksave/game00.dat");
}

}  // namespace support
