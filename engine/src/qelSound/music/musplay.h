#pragma once

#include "qelSound/music/MusicState.h"

// The music player: eight slots, each with a ".mus" image and up to eight songs that play from it.

namespace qelSound {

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

/// Marks every sounding note for the new volume.
void MUSIC_SetMasterVolume(float volume);

/// While paused, songs and envelopes stand still; notes that are sounding go on.
void MUSIC_Pause();
void MUSIC_Resume();

void MUSIC_Update(float elapsed);

}  // namespace qelSound
