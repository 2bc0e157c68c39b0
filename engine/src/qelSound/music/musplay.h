#pragma once

#include "core/containers/Array.h"
#include "core/text/String.h"
#include "qelSound/music/MusicImage.h"

// The music player: eight slots, each with a ".mus" image and up to eight songs that play from it.

namespace qelSound {

struct MidiSong;
struct SampleRecord;

inline constexpr int kMusicSlotCount = 8;
inline constexpr int kNoMusicSlot = -1;

/// The core whose effect the music sets and plays through.
inline constexpr int kMusicEffectCore = 0;

/// Which volume a channel follows.
enum class VolumeType : uint8_t { Music, Sfx };

struct MusicSlot {
    static constexpr int kSongCount = 8;

    bool loaded = false;
    bool playing = false;
    String name;
    MusicImage image;
    VolumeType defaultVolumeType = VolumeType::Music;
    std::array<MidiSong*, kSongCount> songs{};

    /// One for each entry of the sample table; null until it is uploaded, or if it found no room.
    Array<SampleRecord*> samples;
    uint32_t uploadSample = 0;
    uint32_t uploadedBytes = 0;  ///< Of that sample.
};

/// What the game and the music script share.
using MusicVariables = std::array<uint8_t, 256>;

void MUSIC_Init();

/// `kNoMusicSlot` when all are loaded.
int MUSIC_FindFreeSlot();
/// The image's bytes must outlive the slot's use. Null unless the slot is free.
MusicSlot* MUSIC_LoadMUS(int slotIndex, const MusicImage& image, const char* name);
/// Takes the next bytes of the bank's samples and returns how many; the rest must be offered again.
uint32_t MUSIC_UploadBankData(MusicSlot& slot, std::span<const std::byte> data);
void MUSIC_Unload(MusicSlot& slot);

/// Starts the image's first sequence as song 0.
void MUSIC_Start(MusicSlot& slot);
void MUSIC_Stop(MusicSlot& slot);

void MUSIC_SetMasterVolume(float volume);
float MUSIC_GetMasterVolume();
MusicVariables& MUSIC_GetVariables();

/// While paused, songs and envelopes stand still; notes that are sounding go on.
void MUSIC_Pause();
void MUSIC_Resume();

void MUSIC_Update(float elapsed);

}  // namespace qelSound
