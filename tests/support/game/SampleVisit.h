#pragma once

#include "core/math/Vec4.h"
#include "tests/support/game/GameProcess.h"
#include "tests/support/render/Image.h"
#include "tests/support/sound/Recording.h"
#include "tests/support/storage/TempStorage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace support {

/// What a visit to the sample left behind: the process's result, the last picture (PNG) and all
/// that was mixed (WAV).
struct Visit {
    GameResult result;
    std::string picture;
    std::string sound;
};

Image DecodePicture(const std::string& file);
Recording DecodeSound(const std::string& file);

/// The amplitude of one frequency, in sample units.
double MeasureTone(const Signal& signal, double hertz);

int CountOccurrences(const std::string& text, const std::string& part);

/// Into the yard at ten frames a second, from the level's start to its checkpoint, and from there
/// a whip every four frames until `frames` with the stick to the north-east, into the corner of
/// the yard's far and east walls, where the imps crowd round the hero and knock it about.
std::string WhipIntoTheYardsNorthEastCorner(int frames);

/// Where the HUD writes its message, in pixels: across the middle of the screen, under its top.
inline constexpr int kMessageLeft = 80, kMessageRight = 432, kMessageTop = 56, kMessageBottom = 142;

/// Whether the pixel is the interface's text: white glyphs, with a dark rim.
bool IsInk(Rgba pixel);
/// The interface's white text between two columns and two rows.
int CountInk(const Image& picture, int x0, int x1, int y0, int y1);

/// The share of the picture that is crimson, as the hall's carpet is.
double MeasureCarpet(const Image& picture);
/// The share of the HUD's bar of the hero's health that is filled.
double MeasureHealthBar(const Image& picture);
/// Which pixels of the HUD's count of the hero's lives are its text's.
std::vector<bool> ReadLives(const Image& picture);

/// Where the log first says that the hero did that, in its line "player: `event` at (x, y, z)".
/// None when it does not say.
std::optional<Vec4> FindPlayerEvent(const std::string& log, const std::string& event);

/// The hero's health after a change, from its log line "player: health H of M, N lives".
struct HeroHealth {
    float value = 0;
    float maximum = 0;
    int lives = 0;
};
/// Every change of the hero's health that the log tells of, in order.
std::vector<HeroHealth> FindHealth(const std::string& log);

/// Where the log says that the creature's physics body first did that: "lands", "bounces", "rests"
/// or any of them for an empty `event`. None when it does not say.
std::optional<Vec4> FindPhysicsEvent(const std::string& log, const std::string& creature,
                                     const std::string& event = "");

/// The real program on a copy of the sample disc, set to ten frames a second (which makes a visit
/// of few frames) unless told otherwise, and to log every birth and sound. Unless told to pass
/// through the front end's menu, the game starts the level as soon as the movie has played, as a
/// start region makes it.
class SampleVisit : public testing::Test {
protected:
    enum class Start { AtTheLevel, AtTheFrontEnd };

    static constexpr int kVisitRate = 10;
    /// The disc's own rate, at which a player meets the game.
    static constexpr int kPlayerRate = 60;

    explicit SampleVisit(Start start = Start::AtTheLevel, int framesPerSecond = kVisitRate);

    /// Plays `pad` on the first controller for `frames` frames, with the card kept in the folder
    /// `card`; `idleSeconds` is the launcher's idle time-out (0: none).
    Visit Run(int frames, const std::string& card, const std::string& pad, int idleSeconds = 0);

    /// The saved game on the card `card`, empty when there is none.
    std::string ReadSave(const std::string& card) const;

    /// Whether a visit records what was mixed; a long one's sound would not fit in the heap.
    bool recordSound = true;
    /// The launcher's play mode, its third number: 1 is a demo disc's attract mode.
    int playMode = 0;

    TempStorage storage;
    /// What a run must say on its standard error.
    std::string expectedErrors;
    std::filesystem::path disc = storage.GetDiscFolder();
    std::filesystem::path folder = storage.GetHostFolder();
};

}  // namespace support
