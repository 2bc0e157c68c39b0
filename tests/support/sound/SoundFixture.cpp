/*
 * Runs the sound manager for tests and records its output. Resources are written in memory, put
 * through the real loaders and kept until the fixture ends. Time passes only through frames:
 * `Listen` runs them between two takes of the recorder.
 */
#include "tests/support/sound/SoundFixture.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "tests/support/files/MemoryInput.h"

namespace support {
namespace {

/// Whole blocks, and whole periods of any multiple of 100 Hz.
constexpr size_t kEndlessToneLength = 3360;

}  // namespace

SoundFixture::SoundFixture(DistanceMeasurerFactory measurerFactory)
{
    const host::ConsoleCapture startUpMessages;
    // Starts at a frame's edge, which is also where each `RunFrame` ends.
    host::WaitForVerticalBlank();
    CreateSoundManager(measurerFactory);
}

SoundFixture::~SoundFixture()
{
    // The sounds are flushed before their resources go, and the manager goes last. The recorder is
    // a member, so it outlives all three steps.
    SoundManager::Get().Flush();
    m_resources.clear();
    DestroySoundManager();
}

RefCounted* SoundFixture::Load(const ChunkTag& tag, const std::string& name,
                               const ChunkWriter& payload)
{
    MemoryInput input(payload);
    ResourceLoader* loader = StreamManager::Get().FindLoader(tag);
    // The list keeps the reference, so the plain pointer is good until the fixture ends.
    return m_resources.emplace_back(loader->Load(input, Symbol(name.c_str())));
}

SoundDef* SoundFixture::AddSound(const std::string& name, const Keywords& properties)
{
    return static_cast<SoundDef*>(Load("sound", name, WriteSoundDef(properties)));
}

SoundDef* SoundFixture::AddTone(const std::string& name, float hertz, Keywords properties,
                                std::optional<float> seconds)
{
    // With `seconds` the tone is played once; without, it loops from sample 0. The 3360 samples
    // are 120 blocks of 28 and, at 48000, seven periods of 100 Hz.
    Load("sample", name,
         seconds ? WriteSample(MakeTone(hertz, *seconds * host::kSoundRate))
                 : WriteSample(MakeTone(hertz, kEndlessToneLength), {.loopStart = 0}));
    return AddSound(name, properties.Name("type", "effect").Name("wave", name));
}

SoundDef* SoundFixture::AddMusic(const std::string& name, const MusicWriter& music)
{
    Load("musicbnk", name, music.GetBank());
    return AddSound(name, MusicKeywords(name));
}

void SoundFixture::RunFrame()
{
    SoundManager::Get().Update();
    SoundManager::Get().MusicStep();
    host::WaitForVerticalBlank();
}

void SoundFixture::Run(float seconds)
{
    // Rounds to whole frames, so less than half a frame runs none.
    for (long frames = std::lround(seconds / kFrameTime); frames > 0; --frames) {
        RunFrame();
    }
}

Recording SoundFixture::Listen(float seconds)
{
    // Throws away what was mixed before.
    m_recorder.Take();
    Run(seconds);
    return m_recorder.Take();
}

}  // namespace support
