/*
 * Holds the music slots and drives them from load to unload. A slot is claimed by loading an
 * image, gets its sample bytes through uploads, and is then started, which puts the image's first
 * sequence into song 0. Each MUSIC_Update that is not paused moves clocks and songs on, stops a
 * slot whose song 0 has run out, and services the voices last. Tracks reach the music script
 * through RunMusicCommand, which MUSIC_Init hands to the sequencer, so that call has to come
 * first.
 */
#include "qelSound/music/musplay.h"

#include "qelSound/SoundDebug.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/music/musbank.h"
#include "qelSound/music/musmidi.h"
#include "qelSound/music/musscript.h"

namespace qelSound {
namespace {

constexpr uint32_t kMaxNameLength = 255;

std::array<MusicSlot, kMusicSlotCount> g_slots;
bool g_paused = false;

bool HasLeadTrackEnded(const MusicSlot& slot)
{
    // Song 0 speaks for the whole slot, and its first track for the song. A playing song without
    // tracks counts as ended at once; a song that is not playing does not.
    const MidiSong* lead = slot.songs[0];
    return lead && lead->playing && (lead->trackCount == 0 || !lead->tracks[0]->active);
}

/// The meta events of a song's tracks are the music script's commands.
void RunMusicCommand(uint8_t type, MusicImage::Bytes data, MidiSong& song, MidiTrack& track)
{
    MUSSCRIPT_Dispatch(static_cast<MusicCommand>(type), data, song, track);
}

}  // namespace

void MUSIC_Init()
{
    g_slots = {};
    g_paused = false;
    MUSIC_GetSettings() = {};
    MIDI_Init(RunMusicCommand);
    MUSBANK_Init();
}

int MUSIC_FindFreeSlot()
{
    const auto free = std::ranges::find(g_slots, false, &MusicSlot::loaded);
    return free == g_slots.end() ? kNoMusicSlot : static_cast<int>(free - g_slots.begin());
}

MusicSlot* MUSIC_LoadMUS(int slotIndex, const MusicImage& image, const char* name)
{
    // The sentinel is tested first so that it never serves as an index.
    if (slotIndex == kNoMusicSlot || g_slots[slotIndex].loaded) {
        SoundDebugPrint("MUSIC: Slot allready taken!\n");
        return nullptr;
    }
    if (image.GetHeader().version != MusicHeader::kVersion) {
        SoundDebugPrint("The musicfile %s has an incorrect version! (rebuild music)", name);
    }
    MusicSlot& slot = g_slots[slotIndex];
    slot = {.loaded = true, .name = String(name).Substr(0, kMaxNameLength), .image = image};
    slot.samples.Resize(image.GetSamples().size());
    return &slot;
}

uint32_t MUSIC_UploadBankData(MusicSlot& slot, std::span<const std::byte> data)
{
    return MUSBANK_Upload(slot, data);
}

void MUSIC_Unload(MusicSlot& slot)
{
    // Notes are cut off before their bank goes. The slot is reset last, because its song pointers
    // are still needed to free the songs.
    MUSIC_Stop(slot);
    MUSBANK_Unload(slot);
    for (MidiSong* song : slot.songs) {
        if (song) {
            MIDI_FreeSong(slot, *song);
        }
    }
    slot = {};
}

void MUSIC_Start(MusicSlot& slot)
{
    if (!slot.loaded) {
        return;
    }
    const MusicHeader& header = slot.image.GetHeader();
    if (header.effectType != MusicHeader::kLeaveAsItIs) {
        SND_SetReverbType(kMusicEffectCore, header.effectType);
    }
    if (header.effectVolume != MusicHeader::kLeaveAsItIs) {
        SND_SetReverbVolume(kMusicEffectCore, header.effectVolume);
    }
    if (const auto sequences = slot.image.GetSequences(); !sequences.empty()) {
        if (MidiSong* song = MIDI_LoadSequence(slot, sequences.front().id, 0)) {
            MIDI_StartSong(*song);
        }
    }
    slot.playing = true;
}

void MUSIC_Stop(MusicSlot& slot)
{
    for (MidiSong* song : slot.songs) {
        if (song && song->playing) {
            MIDI_StopSong(*song);
        }
    }
    slot.playing = false;
}

void MUSIC_SetMasterVolume(float volume)
{
    MUSIC_GetSettings().masterVolume = volume;
    MUSBANK_MarkAllForVolume();
}

void MUSIC_Pause()
{
    g_paused = true;
}

void MUSIC_Resume()
{
    g_paused = false;
}

void MUSIC_Update(float elapsed)
{
    if (g_paused) {
        return;
    }
    MUSBANK_AdvanceClocks(elapsed);
    for (MusicSlot& slot : g_slots) {
        MIDI_UpdateSongs(slot, elapsed);
        if (HasLeadTrackEnded(slot)) {
            // Ends the slot's other songs too, even those that still have events left.
            MUSIC_Stop(slot);
        }
    }
    MUSBANK_ServiceVoices();
}

}  // namespace qelSound
