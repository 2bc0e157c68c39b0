/*
 * Keeps a record of each hardware voice and turns changes to it into register commands for the
 * sound server. Setters store their values and queue commands only for a playing voice, while keys
 * and effect sends are collected in masks that SND_SendPass adds to the batch. A flush sends the
 * batch and brings back the voices' current addresses, from which SND_ServiceVoices tells whether
 * a sound has started, ended or died away. A voice goes from SND_AllocChannel through the setters
 * and SND_PlayChannel to SND_FreeChannel, which tells the owner. A freed voice is not handed out
 * again until its release is over.
 */
#include "qelSound/driver/SoundVoices.h"

#include "core/math/Scalar.h"
#include "platform/sound/CommandServer.h"
#include "platform/sound/SoundLibrary.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/driver/SampleRecord.h"

#include <array>
#include <cassert>
#include <utility>

namespace qelSound {
namespace {

using host::kSoundCoreCount;
using host::kVoiceCount;
using Register = host::SoundRegister;

/// Instant attack, full sustain and a short release.
constexpr uint32_t kEnvelope1 = 0x800F;
constexpr uint32_t kEnvelope2 = 0xDFE5;
/// 4096 / 48000. The product is taken in float, where 48 kHz gives exactly 4096.
constexpr float kPitchPerHertz = 0.08533333f;
constexpr int32_t kNegativeVolumeBase = 32767;
// The send is only a switch: a level of 128 leaves it off and 129 turns it on.
constexpr int32_t kReverbSendThreshold = 128;

// In passes of the driver.
constexpr int kMaxPassesToStart = 240;
// The count starts at 1 in SND_FreeChannel, so a voice that stays audible is forced off in the
// sixth service pass and reported in the tenth.
constexpr int kPassesUntilForcedOff = 7;
constexpr int kPassesUntilReported = 11;

// An owner can hold a voice that is not playing. A freed voice can still be dying away, with
// `allocated` and `playing` both false and `passesSinceKeyOff` above 0.
struct Voice {
    bool allocated = false;
    bool playing = false;
    bool started = false;  ///< Seen away from the silent block since key-on.
    int passesSinceKeyOn = 0;
    int passesSinceKeyOff = 0;  ///< 0 while it is not releasing.
    int32_t priority = 0;
    VoiceLostCallback onLost = nullptr;
    void* userData = nullptr;
    const SampleRecord* sample = nullptr;
    float frequency = 0;
    float left = 0;
    float right = 0;
};

/// A switch register of both cores.
class VoiceMask {
public:
    void Set(int voice, bool on)
    {
        uint32_t& bits = m_bits[host::GetVoiceCore(voice)];
        bits = on ? bits | host::GetVoiceBit(voice) : bits & ~host::GetVoiceBit(voice);
    }
    bool Has(int voice) const
    {
        return m_bits[host::GetVoiceCore(voice)] & host::GetVoiceBit(voice);
    }
    uint32_t GetBits(int core) const { return m_bits[core]; }

private:
    std::array<uint32_t, kSoundCoreCount> m_bits{};
};

struct Driver {
    bool running = false;
    std::array<Voice, kVoiceCount> voices;
    std::array<int32_t, kSoundCoreCount> effectVolumes{};
    VoiceMask keyOn;
    VoiceMask keyOff;
    VoiceMask effectSend;
    /// The server is done with a batch when the call returns, so one buffer is enough.
    host::SoundBatch batch;
    // The addresses as of the last flush, which know nothing of commands queued since.
    host::SoundAnswer addresses{};
};

Driver g_driver;

Voice& GetVoice(int voice)
{
    assert(voice >= 0 && voice < kVoiceCount);
    return g_driver.voices[voice];
}

uint32_t EncodeVolume(float volume)
{
    const int32_t scaled = FloatToInt(ClampFloat(volume, -1, 1) * host::kFullVolume);
    // Negative volumes count down from 32767, so -1 becomes 32767 - kFullVolume.
    return volume < 0 ? scaled + kNegativeVolumeBase : scaled;
}

void QueueVolume(int voice)
{
    SND_QueueCommand(Register::VolumeLeft, voice, EncodeVolume(GetVoice(voice).left));
    SND_QueueCommand(Register::VolumeRight, voice, EncodeVolume(GetVoice(voice).right));
}

void QueuePitch(int voice)
{
    // A frequency of 24,000 Hz gives a pitch of 2048.
    SND_QueueCommand(Register::Pitch, voice,
                     FloatToInt(GetVoice(voice).frequency * kPitchPerHertz));
}

void QueueMasterVolumes()
{
    for (int core = 0; core < kSoundCoreCount; ++core) {
        SND_QueueCommand(Register::MasterVolumeLeft, core, host::kFullVolume);
        SND_QueueCommand(Register::MasterVolumeRight, core, host::kFullVolume);
    }
}

// Sends the whole effect state in each pass, so the setters only have to store it. A core whose
// effect is off gets volume 0, while its stored volume is kept.
void QueueEffectState()
{
    for (int core = 0; core < kSoundCoreCount; ++core) {
        const bool on = g_driver.batch.effectTypes[core] != host::EffectType::Off;
        const int32_t volume = on ? g_driver.effectVolumes[core] : 0;
        SND_QueueCommand(Register::EffectVolumeRight, core, volume);
        SND_QueueCommand(Register::EffectVolumeLeft, core, volume);
    }
    for (const Register side : {Register::EffectSendLeft, Register::EffectSendRight}) {
        for (int core = 0; core < kSoundCoreCount; ++core) {
            SND_QueueCommand(side, core, g_driver.effectSend.GetBits(core));
        }
    }
}

// Empties both masks and queues what they held. A voice in both gets only its key-on, since one
// that was taken over and restarted within a pass must not be switched off again.
void QueueKeys()
{
    const VoiceMask keyOn = std::exchange(g_driver.keyOn, {});
    const VoiceMask keyOff = std::exchange(g_driver.keyOff, {});
    for (int core = 0; core < kSoundCoreCount; ++core) {
        if (const uint32_t bits = keyOff.GetBits(core) & ~keyOn.GetBits(core)) {
            SND_QueueCommand(Register::KeyOff, core, bits);
        }
    }
    for (int core = 0; core < kSoundCoreCount; ++core) {
        if (const uint32_t bits = keyOn.GetBits(core)) {
            SND_QueueCommand(Register::KeyOn, core, bits);
        }
    }
}

/// The first free voice, trying core 1 first; or else the first of the least important.
int ChooseVoice(int wantedCore, int32_t priority)
{
    // `priority` doubles as the lowest value found so far, and the comparison is strict. A request
    // of 50 that meets voices of 30, 20 and 20 takes the first 20, and voices of 50 or more are
    // left alone.
    int victim = kNoVoice;
    for (const int core : {1, 0}) {
        if (wantedCore != kAnyCore && wantedCore != core) {
            continue;
        }
        for (int number = core; number < kVoiceCount; number += kSoundCoreCount) {
            const Voice& voice = GetVoice(number);
            // A freed voice that is still releasing is passed over here, and is no victim either.
            if (!voice.allocated && voice.passesSinceKeyOff == 0) {
                return number;
            }
            if (voice.allocated && voice.priority < priority) {
                priority = voice.priority;
                victim = number;
            }
        }
    }
    return victim;
}

/// Frees the voice when it cannot play.
bool CheckPlayable(int number)
{
    const Voice& voice = GetVoice(number);
    if (!IsPlayableFrequency(voice.frequency)) {
        SoundDebugPrint("Out of range freq!\n");
    } else if (voice.sample && voice.sample->IsDumped()) {
        SoundDebugPrint("Trying to play sample which has been dumped!\n");
    } else if (voice.sample) {
        // Without memory the answer is false, but the voice stays with its owner.
        return voice.sample->HasMemory();
    }
    SND_FreeChannel(number);
    return false;
}

// A voice can still report the silent block just after key-on. Silence therefore counts as the end
// only once the voice has been seen elsewhere, or after more than 240 passes without that.
void ServicePlaying(int number, bool silent)
{
    Voice& voice = GetVoice(number);
    const bool ended = silent && (voice.started || voice.passesSinceKeyOn > kMaxPassesToStart);
    voice.started |= !silent;
    voice.passesSinceKeyOn += !voice.started;
    if (ended) {
        // Cleared first so that SND_FreeChannel neither sends a key-off nor starts a release. The
        // voice is silent already and can be chosen again at once.
        voice.playing = false;
        g_driver.effectSend.Set(number, false);
        SND_FreeChannel(number);
    }
}

void ServiceReleasing(int number, bool silent)
{
    Voice& voice = GetVoice(number);
    // An answer says nothing about a key-on that has yet to be sent.
    if (silent && !g_driver.keyOn.Has(number)) {
        g_driver.effectSend.Set(number, false);
        voice.passesSinceKeyOff = 0;
        return;
    }
    if (++voice.passesSinceKeyOff >= kPassesUntilForcedOff) {
        g_driver.keyOff.Set(number, true);
        // Both addresses lead to the silent block, so that a looping sound ends there too. This
        // repeats in each pass until the voice is silent.
        SND_QueueCommand(Register::LoopAddress, number, host::kSilentBlockAddress);
        SND_QueueCommand(Register::NextAddress, number, host::kSilentBlockAddress);
    }
    if (voice.passesSinceKeyOff >= kPassesUntilReported) {
        SoundDebugPrint("DIE VOICE! DIE!!!!!!!\n");
    }
}

}  // namespace

// Forgets all voices without telling their owners. SND_PlayChannel does nothing until `running` is
// set at the end.
void SND_StartVoices()
{
    g_driver = {};
    QueueMasterVolumes();
    SND_FlushBatch();
    g_driver.running = true;
}

bool SND_AreVoicesRunning()
{
    return g_driver.running;
}

void SND_StopVoices()
{
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        SND_FreeChannel(voice);
    }
    // Drops key-ons that have not been sent. QueueKeys would otherwise send them and hold back the
    // key-offs of the same voices.
    g_driver.keyOn = {};
}

// Unlike SND_StopVoices, this tells no owner and leaves the voice records as they are.
void SND_ParkVoices()
{
    host::ParkAllVoices();
    g_driver.running = false;
}

void SND_QueueCommand(Register target, int voiceOrCore, uint32_t value)
{
    host::SoundBatch& batch = g_driver.batch;
    // A command that finds the batch full is dropped, not kept for the next one.
    if (batch.count == host::SoundBatch::kCapacity) {
        SoundDebugPrint("SND: Out of batchspace!\n");
        return;
    }
    batch.commands[batch.count++] = host::SoundCommand::Make(target, voiceOrCore, value);
}

void SND_FlushBatch()
{
    if (!host::RunSoundBatch(g_driver.batch, g_driver.addresses)) {
        SoundDebugPrint("SND sceSifCallRPC failed for Flushbatch!\n");
    }
    // Emptied after a failure too, so those commands are not sent again. The effect types stay in
    // the batch and go out with the next one.
    g_driver.batch.count = 0;
}

int SND_AllocChannel(int core, int32_t priority, VoiceLostCallback onLost)
{
    if (!onLost) {
        SoundDebugPrint("NULL lostfunc passed to SND_AllocChannel");
    }
    const int number = ChooseVoice(core, priority);
    if (number == kNoVoice) {
        return kNoVoice;
    }
    // Takes the voice from its previous owner, whose callback runs before the record is
    // overwritten. For a free voice this does nothing.
    SND_FreeChannel(number);
    g_driver.effectSend.Set(number, false);

    // Frequency and volumes are not reset, so the new owner has to set them before playing.
    Voice& voice = GetVoice(number);
    voice.allocated = true;
    voice.priority = priority;
    voice.onLost = onLost;
    voice.userData = nullptr;
    voice.sample = nullptr;
    return number;
}

void SND_SetChannelPriority(int voice, int32_t priority)
{
    GetVoice(voice).priority = priority;
}

void SND_SetChannelUserData(int voice, void* userData)
{
    GetVoice(voice).userData = userData;
}

void* SND_GetChannelUserData(int voice)
{
    return GetVoice(voice).userData;
}

// Only stored. The start address is queued by SND_PlayChannel, so a sound that is already playing
// does not change.
void SND_SetChannelSample(int voice, const SampleRecord* sample)
{
    GetVoice(voice).sample = sample;
}

void SND_SetChannelFreq(int voice, float hertz)
{
    GetVoice(voice).frequency = hertz;
    if (!GetVoice(voice).playing) {
        return;
    }
    if (IsPlayableFrequency(hertz)) {
        QueuePitch(voice);
    } else {
        // This reaches the owner's callback, so the caller may no longer hold the voice
        // afterwards.
        SND_ReleaseChannel(voice);
    }
}

void SND_SetChannelVolume(int number, int32_t left, int32_t right)
{
    Voice& voice = GetVoice(number);
    voice.left = static_cast<float>(left) / kUnitChannelVolume;
    voice.right = static_cast<float>(right) / kUnitChannelVolume;
    if (voice.playing) {
        QueueVolume(number);
    }
}

void SND_GetChannelVolume(int voice, float& left, float& right)
{
    left = GetVoice(voice).left;
    right = GetVoice(voice).right;
}

void SND_SetChannelReverb(int voice, int32_t level)
{
    g_driver.effectSend.Set(voice, level > kReverbSendThreshold);
}

void SND_PlayChannel(int number)
{
    Voice& voice = GetVoice(number);
    // CheckPlayable comes last because it can free the voice, which must not happen to one that is
    // already playing.
    if (!g_driver.running || voice.playing || !CheckPlayable(number)) {
        return;
    }
    voice.playing = true;
    voice.started = false;
    voice.passesSinceKeyOn = 0;
    voice.passesSinceKeyOff = 0;

    SND_QueueCommand(Register::StartAddress, number, voice.sample->address);
    // A sample that sets no loop point of its own runs into the silent block when it ends, and
    // ServicePlaying recognises the end by that.
    SND_QueueCommand(Register::LoopAddress, number, host::kSilentBlockAddress);
    QueueVolume(number);
    QueuePitch(number);
    SND_QueueCommand(Register::Envelope1, number, kEnvelope1);
    SND_QueueCommand(Register::Envelope2, number, kEnvelope2);
    g_driver.keyOn.Set(number, true);
}

// The voice stays allocated and playing at a pitch of 0. Its stored frequency is untouched, so
// SND_ResumeChannel can queue the real pitch again.
void SND_PauseChannel(int voice)
{
    if (GetVoice(voice).playing) {
        SND_QueueCommand(Register::Pitch, voice, 0);
    }
}

void SND_ResumeChannel(int voice)
{
    if (GetVoice(voice).playing) {
        QueuePitch(voice);
    }
}

void SND_ReleaseChannel(int voice)
{
    if (GetVoice(voice).playing) {
        SND_FreeChannel(voice);
    }
}

// Can be called on a voice in any state. The flags and the callback are cleared before the owner
// is told, so a callback that frees the same voice again, as a stream does, finds nothing left to
// do. `userData` stays in place, and the callback can still read it.
void SND_FreeChannel(int number)
{
    Voice& voice = GetVoice(number);
    if (std::exchange(voice.playing, false)) {
        voice.started = false;
        voice.passesSinceKeyOff = 1;
        g_driver.keyOff.Set(number, true);
    }
    if (!std::exchange(voice.allocated, false)) {
        return;
    }
    if (const VoiceLostCallback onLost = std::exchange(voice.onLost, nullptr)) {
        onLost(number);
    } else {
        SoundDebugPrint("NULL lostfunc detected\n");
    }
}

uint32_t SND_GetChannelAddress(int voice)
{
    return g_driver.addresses[voice];
}

bool SND_IsSampleHeld(const SampleRecord& sample)
{
    // Freed voices keep their old sample pointer, hence the test of `allocated`. Addresses are
    // compared, so another record of the same block counts as well.
    return std::ranges::any_of(g_driver.voices, [&](const Voice& voice) {
        return voice.allocated && voice.sample && voice.sample->address == sample.address;
    });
}

// Also clears the pointer in voices that are not playing, so none is left pointing at the record.
// Such a voice stays with its owner, and SND_PlayChannel frees it if no new sample is set.
void SND_ReleaseChannelsOf(const SampleRecord& sample)
{
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        if (GetVoice(voice).sample == &sample) {
            GetVoice(voice).sample = nullptr;
            SND_ReleaseChannel(voice);
        }
    }
}

void SND_SetReverbType(int core, int32_t type)
{
    const auto effect = static_cast<host::EffectType>(type);
    // Other types are ignored, and the core keeps the one it has.
    if (effect <= host::EffectType::Hall || effect == host::EffectType::Pipe) {
        g_driver.batch.effectTypes[core] = effect;
    }
}

void SND_SetReverbVolume(int core, int32_t volume)
{
    g_driver.effectVolumes[core] = volume;
}

// Works from the answer to the last flush. Voices that end here call their owners from inside the
// loop.
void SND_ServiceVoices()
{
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        const uint32_t address = g_driver.addresses[voice];
        const bool silent =
            address >= host::kSilentBlockAddress && address <= host::kSilentBlockEnd;
        if (GetVoice(voice).playing) {
            ServicePlaying(voice, silent);
        }
        if (GetVoice(voice).passesSinceKeyOff != 0) {
            ServiceReleasing(voice, silent);
        }
    }
}

void SND_SendPass()
{
    QueueEffectState();
    QueueKeys();
    SND_FlushBatch();
}

// The master volumes are queued again because the reset comes first. The flush also sends whatever
// was already in the batch, and the voice records are not touched.
void SND_ResetVolumes()
{
    host::ResetSoundProcessor();
    QueueMasterVolumes();
    SND_FlushBatch();
    host::ParkAllVoices();
}

}  // namespace qelSound
