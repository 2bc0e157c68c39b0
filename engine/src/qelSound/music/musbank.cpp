/*
 * Keeps a SynthVoice for each of the driver's voices, under the same number, and passes releases,
 * marks and clock steps on to the active ones. MUSBANK_NoteOn narrows a note down from instrument
 * to zone to region and asks the driver for a voice per matching region. Later calls find those
 * voices by the address of their channel or song, so these records must stay where they are.
 * Sample data arrives as one stream, which MUSBANK_Upload divides by the samples' sizes, keeping
 * its place in the slot between calls.
 */
#include "qelSound/music/musbank.h"

#include "qelSound/SoundDebug.h"
#include "qelSound/driver/SoundMemory.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/music/SynthVoice.h"

#include <functional>

namespace qelSound {
namespace {

/// A region that sends at least this much needs a voice on the music's effect core.
constexpr int32_t kEffectSendPercent = 50;

/// By the driver's voice number.
std::array<SynthVoice, host::kVoiceCount> g_voices;

// Handed to the driver with each allocation. Clearing the record makes it inactive, so the music
// no longer steers a voice that may go to another sound.
void OnVoiceLost(int voice)
{
    g_voices[voice] = {};
}

// Activity is tested right before each call, so an action may end voices while the loop runs.
void ForEachVoice(auto action)
{
    for (SynthVoice& voice : g_voices) {
        if (voice.IsActive()) {
            std::invoke(action, voice);
        }
    }
}

void ForEachVoiceOf(const MidiChannel& channel, auto action)
{
    ForEachVoice([&](SynthVoice& voice) {
        if (voice.GetNote().channel == &channel) {
            std::invoke(action, voice);
        }
    });
}

void ForEachVoiceOf(const MidiSong& song, auto action)
{
    ForEachVoice([&](SynthVoice& voice) {
        if (voice.GetNote().song == &song) {
            std::invoke(action, voice);
        }
    });
}

bool Contains(const NoteRange& range, const SynthVoice::Note& note)
{
    // The narrowing wraps keys that transposition has pushed out of range: key 130 is compared as
    // -126.
    return range.Contains(static_cast<int8_t>(note.key), static_cast<int8_t>(note.velocity));
}

void StartRegions(std::span<const MusicRegion> regions, const SynthVoice::Note& note)
{
    // There is no early exit, so overlapping regions sound together on voices of their own. A
    // region that gets no voice is left out and the others still play.
    for (const MusicRegion& region : regions) {
        if (!Contains(region.range, note)) {
            continue;
        }
        const int core =
            region.effectSendPercent < kEffectSendPercent ? kAnyCore : kMusicEffectCore;
        const int voice = SND_AllocChannel(core, SynthVoice::GetPriority(region), OnVoiceLost);
        if (voice != kNoVoice) {
            g_voices[voice].Start(voice, note, region);
        }
    }
}

SampleRecord* AllocSample(const MusicSlot& slot, uint32_t size)
{
    SampleRecord* sample = SND_CreateSample(SND_AllocSRAMAligned(size), size, 0);
    if (sample) {
        SND_SetSampleBlockType(*sample, SramType::SoundFont);
    } else {
        SoundDebugPrint("Out of soundmemory loading %s (music, sample %d of %d)!", slot.name.CStr(),
                        slot.uploadSample + 1, slot.samples.GetCount());
    }
    return sample;
}

/// Returns how much of the data belongs to the sample whose turn it is.
uint32_t UploadToCurrentSample(MusicSlot& slot, std::span<const std::byte> data)
{
    const uint32_t size = slot.image.GetSamples()[slot.uploadSample].GetSize();
    SampleRecord*& sample = slot.samples[slot.uploadSample];
    if (slot.uploadedBytes == 0) {
        sample = AllocSample(slot, size);
    }
    // With 600 of 1000 bytes uploaded and 700 at hand, 400 are taken and the rest is left for the
    // next sample. An empty sample takes nothing, yet the turn still passes on.
    const auto taken =
        static_cast<uint32_t>(std::min<size_t>(data.size(), size - slot.uploadedBytes));
    // It may even have been evicted since its first bytes came.
    if (sample && sample->HasMemory()) {
        SND_UploadSound(sample->address + slot.uploadedBytes, data.first(taken), false);
    }
    // Bytes of a sample without memory are counted too, or the following samples would start at
    // the wrong place in the stream.
    slot.uploadedBytes += taken;
    if (slot.uploadedBytes == size) {
        ++slot.uploadSample;
        slot.uploadedBytes = 0;
    }
    return taken;
}

}  // namespace

void MUSBANK_Init()
{
    // Forgets the voices without handing them back to the driver.
    g_voices = {};
}

void MUSBANK_NoteOn(const MidiSong& song, const MidiChannel& channel, int key, uint8_t velocity)
{
    const SynthVoice::Note note = {&song, &channel, key, velocity};
    const MusicImage& image = song.slot->image;
    for (size_t i = 0; i < image.GetInstrumentCount(); ++i) {
        const MusicInstrument& instrument = image.GetInstrument(i);
        // Bank and program matter just here: a voice keeps its region, so a later program change
        // does not touch notes already sounding.
        if (instrument.bank != channel.bank || instrument.program != channel.program) {
            continue;
        }
        for (const MusicZone& zone : image.GetZones(i)) {
            if (Contains(zone.range, note)) {
                StartRegions(image.GetRegions(zone.regionSet), note);
            }
        }
    }
}

void MUSBANK_NoteOff(const MidiChannel& channel, int key)
{
    ForEachVoiceOf(channel, [key](SynthVoice& voice) {
        // The key is the one given to MUSBANK_NoteOn, with any transposition included. All of the
        // key's voices are released, whichever region they play.
        if (voice.GetNote().key == key) {
            voice.ReleaseKey();
        }
    });
}

void MUSBANK_AllNotesOff(const MidiChannel& channel)
{
    ForEachVoiceOf(channel, &SynthVoice::ReleaseKey);
}

void MUSBANK_CutNotes(const MidiSong& song)
{
    ForEachVoiceOf(song, &SynthVoice::End);
}

void MUSBANK_SetKeyPressure(const MidiChannel& channel, int key, uint8_t pressure)
{
    SynthVoice* newest = nullptr;
    ForEachVoiceOf(channel, [&](SynthVoice& voice) {
        // The lowest clock belongs to the latest note. Voices started together tie, and the one
        // with the lowest number then wins.
        if (voice.GetNote().key == key && (!newest || voice.GetClock() < newest->GetClock())) {
            newest = &voice;
        }
    });
    if (newest) {
        newest->SetKeyPressure(pressure);
    }
}

void MUSBANK_MarkForVolume(const MidiChannel& channel)
{
    ForEachVoiceOf(channel, &SynthVoice::MarkForVolume);
}

void MUSBANK_MarkForVolume(const MidiSong& song)
{
    ForEachVoiceOf(song, &SynthVoice::MarkForVolume);
}

void MUSBANK_MarkAllForVolume()
{
    ForEachVoice(&SynthVoice::MarkForVolume);
}

void MUSBANK_MarkForPitch(const MidiChannel& channel)
{
    ForEachVoiceOf(channel, &SynthVoice::MarkForPitch);
}

void MUSBANK_AdvanceClocks(float elapsed)
{
    // Since this comes before the songs run, a note started in the same update is still at time
    // zero when it is first serviced.
    ForEachVoice([elapsed](SynthVoice& voice) { voice.AdvanceClock(elapsed); });
}

void MUSBANK_ServiceVoices()
{
    ForEachVoice(&SynthVoice::Service);
}

uint32_t MUSBANK_Upload(MusicSlot& slot, std::span<const std::byte> data)
{
    uint32_t taken = 0;
    while (taken < data.size() && slot.uploadSample < slot.samples.GetCount()) {
        // Asked again before each piece, since the previous one may still be on its way. The
        // caller has to offer the remaining bytes again later.
        if (SND_IsUploadBusy()) {
            return taken;
        }
        taken += UploadToCurrentSample(slot, data.subspan(taken));
    }
    // Whatever follows the last sample is dropped.
    return static_cast<uint32_t>(data.size());
}

void MUSBANK_Unload(MusicSlot& slot)
{
    // Voices go first, because they may still be playing from the samples freed below. They are
    // found through the slot's songs, so a song already taken out of the slot is not covered.
    for (const MidiSong* song : slot.songs) {
        if (song) {
            MUSBANK_CutNotes(*song);
        }
    }
    for (SampleRecord*& sample : slot.samples) {
        SND_FreeSample(std::exchange(sample, nullptr));
    }
}

}  // namespace qelSound
