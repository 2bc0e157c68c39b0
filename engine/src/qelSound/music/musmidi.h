#pragma once

#include "qelSound/music/MusicState.h"

// The sequencer. A song's tracks hold MIDI events, except that their meta events are commands of
// the music script. Songs and tracks come from fixed pools.

namespace qelSound {

/// Runs a track's meta event: a command of the music script, given by its type and data bytes.
using MetaEventHandler = void (*)(uint8_t type, MusicImage::Bytes data, MidiSong& song,
                                  MidiTrack& track);

/// Empties the pools. The player hands in what runs the meta events.
void MIDI_Init(MetaEventHandler onMetaEvent);

/// Leaves the song stopped at its start. Null when the image has no such sequence, the index is not
/// that of a song, or a pool is empty.
MidiSong* MIDI_LoadSequence(MusicSlot& slot, uint32_t sequenceId, int songIndex);
void MIDI_FreeSong(MusicSlot& slot, MidiSong& song);

/// Goes on from where the song stands.
void MIDI_StartSong(MidiSong& song);
/// Lets go of the song's keys.
void MIDI_PauseSong(MidiSong& song);
/// Cuts the song's notes off and rewinds it. Its tempo, volume and pan are kept.
void MIDI_StopSong(MidiSong& song);

void MIDI_UpdateSongs(MusicSlot& slot, float elapsed);
/// Runs the events that have come due on each of the song's tracks.
void MIDI_RunTrack(MidiSong& song);
void MIDI_Controller(MidiSong& song, MidiTrack& track, int channel, uint8_t number, uint8_t value);

}  // namespace qelSound
