// The software sound processor with every voice playing. "x_real_time" is how many seconds
// of sound it mixes in one second, on one core.

#include "platform/sound/SoundProcessor.h"
#include "tests/support/sound/AdpcmEncoder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace host {
namespace {

constexpr uint32_t kSampleAddress = 0x40000;
constexpr uint32_t kAllVoices = 0xFF'FFFF;

/// All 48 voices at pitches spread around `pitch`, each core's effect unit set to `effect` and
/// every voice sent to it.
void MixAllVoices(benchmark::State& state, uint32_t pitch, EffectType effect)
{
    const auto processor = std::make_unique<SoundProcessor>();
    const auto set = [&](SoundRegister target, int unit, uint32_t value) {
        processor->Execute(SoundCommand::Make(target, unit, value));
    };
    const support::Bytes sample = support::EncodeAdpcm(support::MakeTone(440, 2 * kSoundRate), 0);
    processor->WriteMemory(kSampleAddress, std::as_bytes(std::span(sample)));

    for (int voice = 0; voice < kVoiceCount; ++voice) {
        set(SoundRegister::StartAddress, voice, kSampleAddress);
        set(SoundRegister::Pitch, voice, pitch + 17 * (voice - kVoiceCount / 2));
        set(SoundRegister::VolumeLeft, voice, kFullVolume / 32);
        set(SoundRegister::VolumeRight, voice, kFullVolume / 24);
    }
    for (int core = 0; core < kSoundCoreCount; ++core) {
        processor->SetEffectType(core, effect);
        for (const SoundRegister volume :
             {SoundRegister::MasterVolumeLeft, SoundRegister::MasterVolumeRight,
              SoundRegister::EffectVolumeLeft, SoundRegister::EffectVolumeRight}) {
            set(volume, core, kFullVolume);
        }
        for (const SoundRegister mask : {SoundRegister::EffectSendLeft,
                                         SoundRegister::EffectSendRight, SoundRegister::KeyOn}) {
            set(mask, core, kAllVoices);
        }
    }

    std::array<StereoFrame, kSoundRate / 60> frames;
    for (auto _ : state) {
        processor->Mix(frames);
        benchmark::DoNotOptimize(frames);
    }
    state.counters["x_real_time"] = {state.iterations() / 60.0, benchmark::Counter::kIsRate};
}

/// Sent through a hall on each core.
void MixAllVoicesWithBothReverbs(benchmark::State& state)
{
    MixAllVoices(state, state.range(0), EffectType::Hall);
}
BENCHMARK(MixAllVoicesWithBothReverbs)->Arg(kUnitPitch / 2)->Arg(kUnitPitch)->Arg(2 * kUnitPitch);

/// With the effect units off: the voices' own work alone.
void MixAllVoicesDry(benchmark::State& state)
{
    MixAllVoices(state, state.range(0), EffectType::Off);
}
BENCHMARK(MixAllVoicesDry)->Arg(kUnitPitch / 2)->Arg(kUnitPitch)->Arg(2 * kUnitPitch);

}  // namespace
}  // namespace host
