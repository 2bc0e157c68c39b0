#pragma once

#include "qelSound/music/MusicState.h"

// The instrument synthesizer: turns notes into voices of the driver, for which it competes with all
// other sounds, and uploads the banks' samples.

namespace qelSound {

void MUSBANK_Init();

/// Starts a voice for every region of the channel's instrument that contains the note.
void MUSBANK_NoteOn(const MidiSong& song, const MidiChannel& channel, int key, uint8_t velocity);
/// Lets the key's voices go into their release.
void MUSBANK_NoteOff(const MidiChannel& channel, int key);
void MUSBANK_AllNotesOff(const MidiChannel& channel);
/// Ends the song's voices without a release.
void MUSBANK_CutNotes(const MidiSong& song);
void MUSBANK_SetKeyPressure(const MidiChannel& channel, int key, uint8_t pressure);

// Marked voices are brought up to date at the next service.
void MUSBANK_MarkForVolume(const MidiChannel& channel);
void MUSBANK_MarkForVolume(const MidiSong& song);
void MUSBANK_MarkAllForVolume();
void MUSBANK_MarkForPitch(const MidiChannel& channel);

/// Once in each music update, before and after the songs have run.
void MUSBANK_AdvanceClocks(float elapsed);
void MUSBANK_ServiceVoices();

/// Returns the number of bytes taken: fewer than all while an upload is still running.
uint32_t MUSBANK_Upload(MusicSlot& slot, std::span<const std::byte> data);
/// Ends the slot's voices and frees its samples.
void MUSBANK_Unload(MusicSlot& slot);

}  // namespace qelSound
