#pragma once

#include "core/Namespaces.h"

#include <cstdint>

// Long sounds, played as they are read. Pieces of the file go into a ring in I/O memory, and from
// there, half a buffer at a time, into a buffer in sound memory that a voice plays as a loop.

namespace qelSound {

class SoundStream;

inline constexpr int kMaxSoundStreams = 4;

/// The sound that a stream plays for. `voice` is that of the stream's first channel.
class SoundStreamOwner {
public:
    virtual void OnStreamStarted(int voice) = 0;
    /// The stream has ended, was stopped, or lost a voice. `kNoVoice` if it had not started.
    virtual void OnStreamStopped(int voice) = 0;
    /// I/O memory has run out: stops a less important stream, or returns false.
    virtual bool MakeRoomForStream() = 0;
    /// The stream cannot start, and the owner must free it.
    virtual void StopStreamInstance() = 0;

protected:
    ~SoundStreamOwner() = default;
};

void SNDSTRM_Init();
/// Binds the stream-file server, through which the archive is read as well.
void SndStrmFileInit();

/// Starts to read ahead. Null when the file cannot be opened or all four streams are in use.
SoundStream* SNDSTRM_CreateStream(const char* path, SoundStreamOwner& owner);
/// The voices start ten or twenty passes after the first data has arrived.
void SNDSTRM_Play(SoundStream& stream);
void SNDSTRM_StopStream(SoundStream& stream);
/// The driver frees a stream itself when it loses a voice; the owner may then still call this from
/// `OnStreamStopped`, but must forget the stream.
void SNDSTRM_FreeStream(SoundStream& stream);
/// Stops every stream, and closes the files of those that were freed.
void SNDSTRM_CancelAll();

void SNDSTRM_Pause(SoundStream& stream);
void SNDSTRM_Resume(SoundStream& stream);
/// On the scale of `SND_SetChannelVolume`. A stereo stream's channels each keep to their side.
void SNDSTRM_SetVolume(SoundStream& stream, int32_t left, int32_t right);
/// What the voices play at, 1.0 being full; 0 while there are none.
void SNDSTRM_GetVolume(const SoundStream& stream, float& left, float& right);
void SNDSTRM_SetReverb(SoundStream& stream, int32_t level);

bool SNDSTRM_IsActive(const SoundStream& stream);
SoundStreamOwner* SNDSTRM_GetUserData(const SoundStream& stream);
/// 0 until the first data has arrived.
float SNDSTRM_GetSampleRate(const SoundStream& stream);

/// Delivers finished reads, closes the files of freed streams, and runs `SNDSTRM_Update`.
void SNDSTRM_ServiceFiles();
/// One pass over the streams: starts voices, requests data and refills buffers.
void SNDSTRM_Update();

}  // namespace qelSound
