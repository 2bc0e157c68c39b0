#pragma once

#include "core/Namespaces.h"
#include "platform/sound/SoundRegisters.h"

#include <cstdint>

// The only path to the sound processor's 48 voices. It hands them out by priority, and collects a
// frame's register writes into one batch, whose answer tells which voices have ended.

namespace qelSound {

struct SampleRecord;

inline constexpr int kNoVoice = -1;
inline constexpr int kAnyCore = -1;

/// A channel volume of 1.0. Negative volumes invert the phase.
inline constexpr int32_t kUnitChannelVolume = 32768;

inline constexpr float kMinVoiceFrequency = 500.0f;
inline constexpr float kMaxVoiceFrequency = 1'000'000.0f;

constexpr bool IsPlayableFrequency(float hertz)
{
    return hertz >= kMinVoiceFrequency && hertz <= kMaxVoiceFrequency;
}

/// Called whenever a voice leaves its owner: stolen, released, refused at play, or ended.
using VoiceLostCallback = void (*)(int voice);

/// Clears every voice and the batch, and sets the master volumes.
void SND_StartVoices();
bool SND_AreVoicesRunning();
/// Frees every voice, and forgets those keyed on, since no later pass will force them off.
void SND_StopVoices();
/// Parks the voices at the silent block; the driver no longer runs.
void SND_ParkVoices();

/// A full batch drops the command.
void SND_QueueCommand(host::SoundRegister target, int voiceOrCore, uint32_t value);
void SND_FlushBatch();

/// A free voice, or else the least important one below `priority`, or else `kNoVoice`.
int SND_AllocChannel(int core, int32_t priority, VoiceLostCallback onLost);
void SND_SetChannelPriority(int voice, int32_t priority);
void SND_SetChannelUserData(int voice, void* userData);
void* SND_GetChannelUserData(int voice);
void SND_SetChannelSample(int voice, const SampleRecord* sample);
/// An unplayable frequency releases a playing voice.
void SND_SetChannelFreq(int voice, float hertz);
void SND_SetChannelVolume(int voice, int32_t left, int32_t right);
/// 1.0 is full volume.
void SND_GetChannelVolume(int voice, float& left, float& right);
/// The send is a switch: on for a level above 128 of 255.
void SND_SetChannelReverb(int voice, int32_t level);

/// Keys the voice on, or frees it if its sample or frequency cannot be played.
void SND_PlayChannel(int voice);
void SND_PauseChannel(int voice);
void SND_ResumeChannel(int voice);
/// Keys a playing voice off and frees it. Any other voice is left as it is.
void SND_ReleaseChannel(int voice);
/// Frees the voice whether it plays or not.
void SND_FreeChannel(int voice);

/// Where the voice was playing when the last batch was answered.
uint32_t SND_GetChannelAddress(int voice);

/// Whether an allocated voice has a sample at the same address.
bool SND_IsSampleHeld(const SampleRecord& sample);
/// Releases the voices that play the sample, and takes it from those that were about to.
void SND_ReleaseChannelsOf(const SampleRecord& sample);

/// Ignores a type other than 0 to 5 and 9.
void SND_SetReverbType(int core, int32_t type);
/// 0 to 0x7FFF.
void SND_SetReverbVolume(int core, int32_t volume);

/// Frees the voices that have ended, and silences released ones that linger.
void SND_ServiceVoices();
/// Queues the pass's reverb sends and keys, and sends the batch.
void SND_SendPass();
/// Resets the sound processor, around a movie.
void SND_ResetVolumes();

}  // namespace qelSound
