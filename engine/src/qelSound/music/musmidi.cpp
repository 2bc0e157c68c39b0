/*
 * Plays sequences: a song's clock turns elapsed seconds into ticks, and its tracks run their
 * events up to the present tick, which starts and releases notes in the synthesizer.
 * MIDI_UpdateSongs moves the clock, then the fades, then the tracks. MIDI_LoadSequence leaves the
 * song stopped at its beginning, so MIDI_StartSong has to follow. Meta events go to the handler
 * given to MIDI_Init along with the song and track, and because events can jump or rewind,
 * MIDI_RunTrack checks for both after each one.
 */
#include "qelSound/music/musmidi.h"

#include "core/math/Scalar.h"
#include "qelSound/ListAllocator.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/music/SynthTables.h"
#include "qelSound/music/musbank.h"

namespace qelSound {
namespace {

// The upper four bits of a status byte; the lower four are the channel. 0x93 is a NoteOn for
// channel 3.
enum class EventKind : uint8_t {
    NoteOff = 0x8,
    NoteOn = 0x9,
    KeyPressure = 0xA,
    Controller = 0xB,
    Program = 0xC,
    ChannelPressure = 0xD,
    PitchBend = 0xE,
};

constexpr uint8_t kStatusBit = 0x80;
constexpr uint8_t kSystemExclusive = 0xF0;
constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kCentrePan = 64;
constexpr int32_t kNoBend = 8192;

MetaEventHandler g_onMetaEvent = nullptr;
ListAllocator<MidiSong, 10> g_midiSongAllocater;
ListAllocator<MidiTrack, 80> g_midiTrackAllocater;

template <class T, size_t kCapacity>
T* TakeRecord(ListAllocator<T, kCapacity>& pool)
{
    // Null when the pool is used up, so callers still have to test the result after the check.
    T* entry = pool.Take();
    SoundCheck(entry != nullptr, "entry != NULL");
    return entry;
}

/// Reads a track from its position without moving it. Past the end of the data it gives zeros.
class EventReader {
public:
    explicit EventReader(const MidiTrack& track) : m_data(track.data), m_position(track.position) {}

    size_t GetPosition() const { return m_position; }
    bool HasOverrun() const { return m_position > m_data.size(); }

    uint8_t Peek() const { return m_position < m_data.size() ? m_data[m_position] : 0; }
    uint8_t ReadByte()
    {
        const uint8_t byte = Peek();
        ++m_position;
        return byte;
    }

    /// Seven bits to a byte, the most significant first.
    uint32_t ReadVariableLength()
    {
        // The bytes 0x81 0x48 give 1 * 128 + 72 = 200. The zeros read past the end have no status
        // bit, so the loop stops there as well.
        uint32_t value = 0;
        uint8_t byte;
        do {
            byte = ReadByte();
            value = value << 7 | (byte & ~kStatusBit);
        } while (byte & kStatusBit);
        return value;
    }

    MusicImage::Bytes ReadBytes(size_t count)
    {
        // The position moves even when the bytes are not there, so HasOverrun stays true and the
        // whole event can be rejected afterwards.
        m_position += count;
        return HasOverrun() ? MusicImage::Bytes() : m_data.subspan(m_position - count, count);
    }

private:
    MusicImage::Bytes m_data;
    size_t m_position;
};

struct Event {
    uint8_t status = 0;
    uint8_t metaType = 0;
    MusicImage::Bytes data;

    EventKind GetKind() const { return static_cast<EventKind>(status >> 4); }
    int GetChannel() const { return status & 0xF; }
    bool IsChannelMessage() const { return status >= kStatusBit && status < kSystemExclusive; }
};

Event ReadEvent(EventReader& reader, uint8_t runningStatus)
{
    // A byte without the status bit is already data: it is left unread and the previous event's
    // status applies again.
    Event event = {.status = reader.Peek() & kStatusBit ? reader.ReadByte() : runningStatus};
    if (event.IsChannelMessage()) {
        const bool isShort =
            event.GetKind() == EventKind::Program || event.GetKind() == EventKind::ChannelPressure;
        event.data = reader.ReadBytes(isShort ? 1 : 2);
    } else if (event.status == kMetaEvent) {
        event.metaType = reader.ReadByte();
        event.data = reader.ReadBytes(reader.ReadByte());
    } else if (event.status == kSystemExclusive) {
        // System exclusive data is skipped, which still moves the reader on to the next event.
        reader.ReadBytes(reader.ReadVariableLength());
    }
    return event;
}

void RunChannelMessage(MidiSong& song, MidiTrack& track, const Event& event)
{
    MidiChannel& channel = song.channels[event.GetChannel()];
    // Messages with one data byte have the same byte as first and last. The data is never empty
    // here, since RunNextEvent rejects an overrun before this call.
    const uint8_t first = event.data.front();
    const uint8_t last = event.data.back();
    const int key = first + (channel.noTranspose ? 0 : channel.transpose);

    switch (event.GetKind()) {
    case EventKind::NoteOn:
        // A NoteOn with velocity 0 is a release and falls through. Muting holds back new notes but
        // not releases, so notes begun before it can still end.
        if (last != 0) {
            if (!channel.muted) {
                MUSBANK_NoteOn(song, channel, key, last);
            }
            break;
        }
        [[fallthrough]];
    case EventKind::NoteOff:
        MUSBANK_NoteOff(channel, key);
        break;
    case EventKind::KeyPressure:
        MUSBANK_SetKeyPressure(channel, first, last);
        break;
    case EventKind::Controller:
        MIDI_Controller(song, track, event.GetChannel(), first, last);
        break;
    case EventKind::Program:
        channel.program = first;
        break;
    case EventKind::ChannelPressure:
        channel.pressure = first;
        break;
    case EventKind::PitchBend:
        // Two groups of seven bits, the low one first: 0 and 64 make 8192, which is no bend, and
        // 127 and 127 make 8191.
        channel.bend = (first | last << 7) - kNoBend;
        MUSBANK_MarkForPitch(channel);
        break;
    }
}

/// False when no event is due. A track that runs off the end of its data ends there.
bool RunNextEvent(MidiSong& song, MidiTrack& track)
{
    EventReader reader(track);
    // The time is relative to the track's previous event. If it is not due, nothing has been
    // stored and the same bytes are read again in the next update.
    const uint64_t time = track.time + reader.ReadVariableLength();
    if (time > song.tick) {
        return false;
    }
    const Event event = ReadEvent(reader, track.runningStatus);
    if (reader.HasOverrun()) {
        track.active = false;
        return false;
    }

    // Stored before the event runs, because the event may change them: a jump or a rewind would
    // otherwise be overwritten, and a loop start needs the position behind itself.
    track.time = time;
    track.position = reader.GetPosition();
    track.runningStatus = event.status;
    if (event.IsChannelMessage()) {
        RunChannelMessage(song, track, event);
    } else if (event.status == kMetaEvent && g_onMetaEvent) {
        g_onMetaEvent(event.metaType, event.data, song, track);
    }
    return true;
}

void AdvanceClock(MidiSong& song, float elapsed)
{
    // A tempo of 0 would run the song infinitely fast; a beat takes a millisecond at least.
    const float beats = song.beatFraction + elapsed * 1000 / std::max(song.millisecondsPerBeat, 1);
    song.beatCount += FloatToInt(beats);
    song.beatFraction = beats - std::trunc(beats);
    SoundCheck(song.beatFraction >= 0, "song->beatFrac >= 0.f");
    // Worked out anew from the beats, so rounding does not add up over time. At 480 ticks per
    // beat, beat 5 and a fraction of 0.25 give tick 2520.
    song.tick =
        song.beatCount * song.ticksPerBeat + FloatToInt(song.beatFraction * song.ticksPerBeat);
}

void AdvanceControllerFade(MidiChannel& channel, Fade& fade, MidiController target, float elapsed)
{
    if (fade.Advance(elapsed)) {
        // A running fade overwrites what controller events have set. Pan needs the volume mark
        // too, since both are sent together.
        channel.controllers[target] = static_cast<uint8_t>(FloatToInt(fade.GetValue()));
        MUSBANK_MarkForVolume(channel);
    }
}

void AdvanceFades(MidiSong& song, float elapsed)
{
    for (Fade* fade : {&song.fadedVolume, &song.fadedPan}) {
        if (fade->Advance(elapsed)) {
            MUSBANK_MarkForVolume(song);
        }
    }
    for (MidiChannel& channel : song.channels) {
        AdvanceControllerFade(channel, channel.volumeFade, kChannelVolume, elapsed);
        AdvanceControllerFade(channel, channel.panFade, kChannelPan, elapsed);
    }
}

/// False, leaving the song without tracks to play, when the pool runs out.
bool AssignTracks(MidiSong& song, const MusicImage::Sequence& sequence)
{
    // Stays 0 until all tracks are there, so that MIDI_StopSong does not walk over missing ones.
    // Tracks already taken remain with the song for the next load or MIDI_FreeSong.
    song.trackCount = 0;
    for (int i = 0; i < sequence.header.trackCount; ++i) {
        MidiTrack*& track = song.tracks[i];
        track = track ? track : TakeRecord(g_midiTrackAllocater);
        if (!track) {
            return false;
        }
        track->data = song.slot->image.GetTrack(sequence, i);
    }
    song.trackCount = sequence.header.trackCount;
    return true;
}

}  // namespace

void Fade::Start(float target, float seconds)
{
    m_active = true;
    m_secondsLeft = seconds;
    // The time must be above zero, as it is the divisor.
    m_rate = (target - m_value) / seconds;
}

bool Fade::Advance(float elapsed)
{
    if (!m_active) {
        return false;
    }
    // The last step is cut to the time left, so the value lands on its target, and it still
    // returns true so that the final value gets used. From 1 to 0 in 2 seconds, steps of 1.5 and 1
    // give 0.25 and then 0.
    m_active = elapsed <= m_secondsLeft;
    const float step = std::min(elapsed, m_secondsLeft);
    m_secondsLeft -= step;
    m_value += m_rate * step;
    return true;
}

void MidiChannel::Reset(VolumeType defaultVolumeType)
{
    // This value lies outside the MIDI range. The parameter controllers thus match no parameter,
    // and data entry has no effect until a track has selected one.
    controllers.fill(kUnset);
    controllers[kBankSelect] = 0;
    controllers[kChannelVolume] = kMidiMaxValue;
    controllers[kChannelPan] = kCentrePan;
    program = bank = pressure = 0;
    transpose = 0;
    bend = 0;
    bendRange = kDefaultBendRange;
    volumeType = defaultVolumeType;
}

void MidiTrack::Jump(size_t target)
{
    position = target;
    // Ends the track's turn for this update, so a loop without any time in it cannot hold up the
    // update for ever.
    jumped = true;
}

void MidiTrack::PushLoop(uint8_t count)
{
    if (SoundCheck(loopDepth < MUSSCRIPT_MaxNestedLoops, "curLevel < MUSSCRIPT_MaxNestedLoops")) {
        loops[loopDepth++] = {position, count};
    }
}

void MidiTrack::EndLoop()
{
    if (loopDepth == 0) {
        return;
    }
    Loop& loop = loops[loopDepth - 1];
    // A count of 3 jumps back twice and closes the loop at the third end, so the body plays three
    // times. A count of 0 is not lowered and jumps back each time.
    if (loop.count != 0 && --loop.count == 0) {
        --loopDepth;
    } else {
        Jump(loop.position);
    }
}

void MIDI_Init(MetaEventHandler onMetaEvent)
{
    g_onMetaEvent = onMetaEvent;
    g_midiSongAllocater.FreeAll();
    g_midiTrackAllocater.FreeAll();
}

MidiSong* MIDI_LoadSequence(MusicSlot& slot, uint32_t sequenceId, int songIndex)
{
    const std::optional<MusicImage::Sequence> sequence = slot.image.FindSequence(sequenceId);
    // Checked before anything is touched, so a failed look-up leaves the song in that place as it
    // was.
    if (!sequence || songIndex < 0 || songIndex >= MusicSlot::kSongCount) {
        return nullptr;
    }
    MidiSong*& song = slot.songs[songIndex];
    song = song ? song : TakeRecord(g_midiSongAllocater);
    if (!song) {
        return nullptr;
    }

    song->slot = &slot;
    song->index = songIndex;
    song->sequenceId = sequenceId;
    song->ticksPerBeat = sequence->header.ticksPerBeat;
    // Whole milliseconds: 500000 becomes 500, and anything under 1000 becomes 0, which
    // AdvanceClock raises to 1.
    song->millisecondsPerBeat = sequence->header.microsecondsPerBeat / kMicrosecondsPerMillisecond;
    song->volume = 1;
    song->pan = MidiSong::kCentre;
    // Also clears the mutes, transpose switches and fades, which the reset in MIDI_StopSong leaves
    // alone.
    song->channels = {};
    const bool complete = AssignTracks(*song, *sequence);
    // Has to come after the slot and the tracks are set, since it reads the slot's volume type and
    // rewinds the tracks in use.
    MIDI_StopSong(*song);
    return complete ? song : nullptr;
}

void MIDI_FreeSong(MusicSlot& slot, MidiSong& song)
{
    // Goes over the whole array and not just trackCount, because an earlier, longer sequence may
    // have left more tracks here.
    for (MidiTrack* track : song.tracks) {
        if (track) {
            g_midiTrackAllocater.Free(*track);
        }
    }
    slot.songs[song.index] = nullptr;
    g_midiSongAllocater.Free(song);
}

void MIDI_StartSong(MidiSong& song)
{
    // Starting a song that already plays keeps its waiting mutes. The position is not touched, so
    // a paused song goes on where it was.
    if (!std::exchange(song.playing, true)) {
        MusicSelection& selection = song.selection;
        selection.deferredMutes = selection.pendingMutes = selection.pendingUnmutes = 0;
    }
}

void MIDI_PauseSong(MidiSong& song)
{
    // The notes fade through their release here, whereas MIDI_StopSong cuts them.
    if (std::exchange(song.playing, false)) {
        std::ranges::for_each(song.channels, MUSBANK_AllNotesOff);
    }
}

void MIDI_StopSong(MidiSong& song)
{
    song.playing = false;
    // Tells a MIDI_RunTrack that may be further up the call stack to give up its pass.
    ++song.rewindCount;
    MUSBANK_CutNotes(song);
    for (MidiChannel& channel : song.channels) {
        channel.Reset(song.slot->defaultVolumeType);
    }
    song.tick = song.beatCount = 0;
    song.beatFraction = 0;
    song.fadedVolume = Fade(1);
    song.fadedPan = Fade(MidiSong::kCentre);
    song.selection = {.song = song.index, .sequenceId = song.sequenceId};
    // Only the data survives; position, time, loops and the rest return to their defaults, and a
    // track that had ended is active again.
    for (MidiTrack* track : std::span(song.tracks).first(song.trackCount)) {
        *track = {.data = track->data};
    }
}

void MIDI_UpdateSongs(MusicSlot& slot, float elapsed)
{
    for (MidiSong* song : slot.songs) {
        if (song && song->playing) {
            AdvanceClock(*song, elapsed);
            AdvanceFades(*song, elapsed);
            MIDI_RunTrack(*song);
        }
    }
}

void MIDI_RunTrack(MidiSong& song)
{
    // A song that rewinds itself would otherwise meet its first events again in this very pass.
    const uint32_t rewindCount = song.rewindCount;
    for (int i = 0; i < song.trackCount; ++i) {
        MidiTrack& track = *song.tracks[i];
        while (track.active && !track.jumped && RunNextEvent(song, track)) {
            if (song.rewindCount != rewindCount) {
                return;
            }
        }
        // Cleared after the track's turn, so it goes on from the target in the next update.
        track.jumped = false;
    }
}

void MIDI_Controller(MidiSong& song, MidiTrack& track, int channelIndex, uint8_t number,
                     uint8_t value)
{
    MidiChannel& channel = song.channels[channelIndex];
    // The number may not come from a track, so it is checked before it is used as an index.
    if (number >= channel.controllers.size()) {
        return;
    }
    channel.controllers[number] = value;
    switch (number) {
    case kDataEntry:
        // Registered parameter 0 is the bend range.
        if (channel.controllers[kParameterLow] == 0 && channel.controllers[kParameterHigh] == 0) {
            // The value is in semitones: 2 gives 512, the default range.
            channel.bendRange = value * kPitchPerSemitone;
            MUSBANK_MarkForPitch(channel);
        }
        break;
    case kChannelVolume:
    case kChannelPan:
        MUSBANK_MarkForVolume(channel);
        break;
    case kLoopStart:
        // The controller's value is the number of rounds.
        track.PushLoop(value);
        break;
    case kLoopEnd:
        track.EndLoop();
        break;
    default:
        break;
    }
}

}  // namespace qelSound
