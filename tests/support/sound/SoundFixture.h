#pragma once

#include "qelSound/SoundGroup.h"
#include "qelSound/SoundInst.h"
#include "qelSound/SoundManager.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/sound/MusicWriter.h"
#include "tests/support/sound/Recording.h"

namespace support {

/// For its lifetime: the sound manager, with all that it mixes recorded. Make it after a
/// `CoreFixture` and a `ResourceFixture` (for streams, a `StreamFixture`). What it loads stays
/// loaded.
///
///     support::SoundFixture sound;
///     sound.AddTone("beep", 1000)->Play();
///     EXPECT_NEAR(sound.Listen(0.1f).left.GetFrequency(), 1000, 1);
class SoundFixture {
public:
    explicit SoundFixture(DistanceMeasurerFactory measurerFactory = nullptr);
    ~SoundFixture();
    SoundFixture(const SoundFixture&) = delete;
    SoundFixture& operator=(const SoundFixture&) = delete;

    /// Through the loader of that tag. Null when it does not load.
    RefCounted* Load(const ChunkTag& tag, const std::string& name, const ChunkWriter& payload);
    SoundDef* AddSound(const std::string& name, const Keywords& properties);

    /// An effect, and the sample of the same name that it plays, with further properties. Without
    /// `seconds` the tone is endless; its frequency must then be a multiple of 100.
    SoundDef* AddTone(const std::string& name, float hertz, Keywords properties = {},
                      std::optional<float> seconds = std::nullopt);
    /// A piece of music, and the bank of the same name that it plays.
    SoundDef* AddMusic(const std::string& name, const MusicWriter& music);

    /// The sound system's share of a frame, as in the game, and then the wait for the next frame.
    static void RunFrame();
    static void Run(float seconds);
    /// Runs for that long, and returns what was heard.
    Recording Listen(float seconds);
    /// What has been heard since the last call of either, for tests that run the frames themselves.
    Recording TakeRecording() { return m_recorder.Take(); }

private:
    SoundRecorder m_recorder;
    std::vector<RefPtr<RefCounted>> m_resources;
};

}  // namespace support
