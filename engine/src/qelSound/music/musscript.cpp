/*
 * Turns a track's meta events into actions on songs, channels, variables and the track itself.
 * MUSSCRIPT_Dispatch looks the type up in a table built at compile time, gathers a Context from
 * the running song's selection, swaps in variables where asked, and calls the handler if the song
 * or channel it needs is there. Selecting stores only an index, so the choice takes effect with
 * the next command, when the Context is built anew. Between commands, substitution flags live on
 * the track, while the selection and the deferred mutes live on the running song.
 */
#include "qelSound/music/musscript.h"

#include "core/math/Scalar.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/music/musbank.h"
#include "qelSound/music/musmidi.h"

#include <functional>

namespace qelSound {
namespace {

// Lies above the valid song indexes, so it cannot be mistaken for one.
constexpr uint8_t kRunningSong = 127;
constexpr uint8_t kNoSequence = 255;
constexpr float kMaxValue = kMidiMaxValue;

/// What a command acts on, and its data bytes.
struct Context {
    MusicSlot& slot;
    MidiSong& runningSong;
    MidiTrack& track;
    // Belongs to the running song, not the selected one: its tracks share it, and it lasts from
    // one command to the next.
    MusicSelection& selection;
    MidiSong* song;        ///< The selected one, or null.
    MidiChannel* channel;  ///< Likewise.
    // A copy, so that substitution can overwrite bytes without touching the image.
    std::array<uint8_t, 3> data;

    // The data byte is the variable's number, not its value: with data {5, 9}, Variable(1) is
    // variable 9.
    uint8_t& Variable(size_t byte) const { return MUSIC_GetVariables()[data[byte]]; }
    // Bit n stands for channel n, counted from 0. Bytes 0x05, 0x01 give 0x0105, which is channels
    // 0, 2 and 8.
    uint16_t GetMask() const { return data[0] | data[1] << 8; }
    // Needs a selected song. Beats are converted at the tempo of this moment, so 4 beats at 500 ms
    // make 2 seconds, and a later tempo change does not alter the result.
    float GetFadeSeconds() const { return data[0] * (song->millisecondsPerBeat * 0.001f); }
};

void ForEachChannelIn(uint16_t mask, auto action)
{
    for (int channel = 0; channel < kMidiChannelCount; ++channel) {
        if (mask >> channel & 1) {
            action(channel);
        }
    }
}

// Selection and tempo

void SelectSlot(Context& c)
{
    // An index out of range is stored as it is; MakeContext then finds no song, and commands that
    // need one are refused until another is selected.
    c.selection.song = c.data[0] == kRunningSong ? c.runningSong.index : c.data[0];
}

void LoadSequence(Context& c)
{
    c.selection.sequenceId = c.data[0];
    // Only a failed load reaches the second test. The song that was selected before the command is
    // then stopped, so it does not play on in place of the one asked for.
    if (!MIDI_LoadSequence(c.slot, c.data[0], c.selection.song) &&
        SoundCheck(c.song != nullptr, "attributes->selectedSlot != NULL")) {
        MIDI_StopSong(*c.song);
    }
}

void MUSSCRIPT_SetTempo(Context& c)
{
    // Bytes 0x07, 0xA1, 0x20 make 500000 microseconds, stored as 500 ms. The tempo is a whole
    // number of milliseconds, so any remainder is dropped.
    const int32_t microseconds = c.data[0] << 16 | c.data[1] << 8 | c.data[2];
    c.song->millisecondsPerBeat = microseconds / kMicrosecondsPerMillisecond;
}

void MUSSCRIPT_SetTempoFromSequence(Context& c)
{
    // Only the tempo is taken; the sequence need not be the one the song plays. An unknown id is
    // reported and leaves the tempo alone.
    const auto sequence = c.slot.image.FindSequence(c.data[0]);
    if (SoundCheck(sequence.has_value(), "i < musSong->header->numSequences")) {
        c.song->millisecondsPerBeat =
            sequence->header.microsecondsPerBeat / kMicrosecondsPerMillisecond;
    }
}

void MUSSCRIPT_ChangeTempo(Context& c)
{
    // Zero percent would divide by zero and leaves the tempo as it is.
    if (const int percent = c.data[0]) {
        // A higher speed means a shorter beat: 200 percent turns 500 ms into 250. It works on the
        // current tempo, so repeated changes multiply. The product is formed in 64 bits and the
        // result capped, since a low percentage can lengthen the beat a hundredfold.
        const int64_t slowed = int64_t{c.song->millisecondsPerBeat} * 100 / percent;
        c.song->millisecondsPerBeat = std::min<int64_t>(slowed, INT32_MAX);
    }
}

void MUSSCRIPT_GetTempo(Context& c)
{
    // Widened first, because the beat in microseconds may not fit 32 bits. 500 ms is 0x07A120, so
    // the three variables get 0x20, 0xA1 and 0x07, the reverse of the byte order SetTempo reads.
    const int64_t microseconds = int64_t{c.song->millisecondsPerBeat} * kMicrosecondsPerMillisecond;
    for (size_t byte = 0; byte < c.data.size(); ++byte) {
        c.Variable(byte) = static_cast<uint8_t>(microseconds >> 8 * byte);
    }
}

// Transport

void MUSSCRIPT_StartSlot(Context& c)
{
    MIDI_StartSong(*c.song);
}

void MUSSCRIPT_StopSlot(Context& c)
{
    MIDI_StopSong(*c.song);
}

void MUSSCRIPT_PauseSlot(Context& c)
{
    MIDI_PauseSong(*c.song);
}

// Starting goes on from where the song stands, so one function does both: after a pause it
// continues, after a stop it plays from the beginning.
constexpr auto MUSSCRIPT_ResumeSlot = MUSSCRIPT_StartSlot;

// Volume and pan

void MUSSCRIPT_SetSlotVolume(Context& c)
{
    c.song->volume = c.data[0] / kMaxValue;
    // Notes already sounding have to be marked to take up the new volume.
    MUSBANK_MarkForVolume(*c.song);
}

void MUSSCRIPT_SetSlotPan(Context& c)
{
    c.song->pan = c.data[0] / kMaxValue;
}

void MUSSCRIPT_GetSlotVolume(Context& c)
{
    // Reports the volume that SetSlotVolume sets; the separate level that SlotVolumeFade moves is
    // not included.
    c.Variable(0) = FloatToInt(c.song->volume * kMaxValue);
}

void MUSSCRIPT_GetSlotPan(Context& c)
{
    c.Variable(0) = FloatToInt(c.song->pan * kMaxValue);
}

void SetChannelVolume(Context& c)
{
    c.channel->controllers[kChannelVolume] = c.data[0];
    MUSBANK_MarkForVolume(*c.channel);
}

// Serves volume and pan alike; the template argument picks which of the song's fades is moved.
// Targets are scaled to the range 0 to 1.
template <Fade MidiSong::*kFade>
void FadeSong(Context& c)
{
    Fade& fade = c.song->*kFade;
    const float target = c.data[1] / kMaxValue;
    // Zero beats, or a tempo of zero, make no duration to fade over, so the value jumps to its
    // target.
    if (const float seconds = c.GetFadeSeconds(); seconds > 0) {
        fade.Start(target, seconds);
    } else {
        fade.SetValue(target);
        MUSBANK_MarkForVolume(*c.song);
    }
}

// Unlike the song fades, these stay in controller units, 0 to 127, and do nothing when the song is
// not playing or the duration is zero.
template <Fade MidiChannel::*kFade, MidiController kController>
void FadeChannel(Context& c)
{
    if (const float seconds = c.GetFadeSeconds(); c.song->playing && seconds > 0) {
        Fade& fade = c.channel->*kFade;
        // The controller can have been set since the last fade, so the fade is first brought to
        // its present value; otherwise it would set off from an outdated one.
        fade.SetValue(c.channel->controllers[kController]);
        fade.Start(c.data[1], seconds);
    }
}

template <VolumeType kType>
void LinkChannels(Context& c)
{
    // Channels outside the mask keep their volume type. Those inside are marked so that their
    // notes follow the new one.
    ForEachChannelIn(c.GetMask(), [&](int index) {
        MidiChannel& channel = c.song->channels[index];
        channel.volumeType = kType;
        MUSBANK_MarkForVolume(channel);
    });
}

constexpr auto MUSSCRIPT_SlotVolumeFade = FadeSong<&MidiSong::fadedVolume>;
constexpr auto MUSSCRIPT_SlotPanFade = FadeSong<&MidiSong::fadedPan>;
constexpr auto MUSSCRIPT_ChannelVolumeFade = FadeChannel<&MidiChannel::volumeFade, kChannelVolume>;
constexpr auto MUSSCRIPT_ChannelPanFade = FadeChannel<&MidiChannel::panFade, kChannelPan>;
constexpr auto MUSSCRIPT_LinkChannelsToMusic = LinkChannels<VolumeType::Music>;
constexpr auto MUSSCRIPT_LinkChannelsToSfx = LinkChannels<VolumeType::Sfx>;

// Muting

/// A change to a deferred channel only becomes pending.
void SetMuted(Context& c, uint16_t mask, bool muted)
{
    MusicSelection& selection = c.selection;
    // Splits the mask in two. With mask 0x0003 and channel 1 deferred, channel 1 is only noted as
    // pending, while channel 0 changes now. The latest request wins: entering a channel in one
    // pending set takes it out of the other, so it is never in both.
    const uint16_t deferred = mask & selection.deferredMutes;
    (muted ? selection.pendingMutes : selection.pendingUnmutes) |= deferred;
    (muted ? selection.pendingUnmutes : selection.pendingMutes) &= ~deferred;

    ForEachChannelIn(mask & ~deferred, [&](int index) {
        MidiChannel& channel = c.song->channels[index];
        channel.muted = muted;
        // Muting silences what is sounding; unmuting brings no note back.
        if (muted) {
            MUSBANK_AllNotesOff(channel);
        }
    });
}

void MUSSCRIPT_MuteChannel(Context& c)
{
    // The table asks for a channel here, so the shift is between 0 and 15 and the bit fits the
    // mask.
    SetMuted(c, 1 << c.selection.channel, true);
}

void MUSSCRIPT_UnMuteChannel(Context& c)
{
    SetMuted(c, 1 << c.selection.channel, false);
}

void MUSSCRIPT_SetChannelMute(Context& c)
{
    // Sets all sixteen channels, not just those named: mask 0x0003 mutes channels 0 and 1 and
    // unmutes the other fourteen. Deferred channels still only become pending.
    SetMuted(c, c.GetMask(), true);
    SetMuted(c, ~c.GetMask(), false);
}

void MUSSCRIPT_UpdateMute(Context& c)
{
    MusicSelection& selection = c.selection;
    // Has to come first, or SetMuted would see the channels as deferred and merely note them
    // again. With channels 0 and 1 deferred and due to be muted, mask 0x0001 mutes channel 0 now
    // and leaves channel 1 pending.
    selection.deferredMutes &= ~c.GetMask();
    SetMuted(c, selection.pendingUnmutes, false);
    SetMuted(c, selection.pendingMutes, true);
    // Forgets what was just carried out, so that a later update does not repeat it.
    selection.pendingMutes &= ~c.GetMask();
    selection.pendingUnmutes &= ~c.GetMask();
}

void MUSSCRIPT_GetChannelMute(Context& c)
{
    uint16_t mask = 0;
    for (int channel = 0; channel < kMidiChannelCount; ++channel) {
        // Reads the state in force; pending changes do not show.
        mask |= c.song->channels[channel].muted << channel;
    }
    c.Variable(0) = mask & 0xFF;
    c.Variable(1) = mask >> 8;
}

// Flow and variables

void JumpAndPop(Context& c)
{
    // Leaves the innermost loop for good by dropping it before the jump. Outside a loop the whole
    // command is skipped, jump included.
    if (c.track.loopDepth > 0) {
        --c.track.loopDepth;
        c.track.Jump(c.data[0] | c.data[1] << 8 | c.data[2] << 16);
    }
}

void JumpToLabel(Context& c, uint8_t label)
{
    // With an unknown label the track simply goes on to its next event.
    if (const auto position = c.slot.image.FindLabel(label)) {
        c.track.Jump(*position);
    }
}

void Jump(Context& c)
{
    JumpToLabel(c, c.data[0]);
}

// The variable is the left operand. With 10 in variable 3, JumpIfLess on {3, 12, 7} tests 10 < 12
// and goes to label 7. Setting kExpected to false turns the test round, which is how JumpIfNoBit
// reuses the bit test.
template <class Test, bool kExpected = true>
void JumpIf(Context& c)
{
    if (static_cast<bool>(Test()(c.Variable(0), c.data[1])) == kExpected) {
        JumpToLabel(c, c.data[2]);
    }
}

template <class Operation>
void Compute(Context& c)
{
    // The sum is done in int and cut to a byte: 250 plus 10 gives 4, and 3 minus 5 gives 254.
    c.Variable(1) = static_cast<uint8_t>(Operation()(c.Variable(1), c.data[0]));
}

void Divide(Context& c)
{
    // Kept apart from Compute for this test; a zero divisor leaves the variable unchanged.
    // Division drops the remainder, so 7 by 2 is 3.
    if (c.data[0] != 0) {
        c.Variable(1) /= c.data[0];
    }
}

// Channel implies Song, because a channel can only be found within a selected song.
enum class Needs { Nothing, Song, Channel };

// A null `run` marks a type without a meaning. A null `refusal` lets a command that lacks its song
// pass silently.
struct Handler {
    void (*run)(Context&) = nullptr;
    Needs needs = Needs::Nothing;
    /// The start of the report that no song is selected.
    const char* refusal = nullptr;
};

using HandlerTable = std::array<Handler, 256>;

// Fills the table by command byte. Registering a type twice would silently replace the first
// entry.
class HandlerTableBuilder {
public:
    constexpr void On(MusicCommand command, void (*run)(Context&))
    {
        m_table[static_cast<uint8_t>(command)] = {run};
    }
    constexpr void OnSong(MusicCommand command, void (*run)(Context&), const char* refusal)
    {
        m_table[static_cast<uint8_t>(command)] = {run, Needs::Song, refusal};
    }
    // The refusal covers a missing song only; a missing channel goes unreported either way.
    constexpr void OnChannel(MusicCommand command, void (*run)(Context&),
                             const char* refusal = nullptr)
    {
        m_table[static_cast<uint8_t>(command)] = {run, Needs::Channel, refusal};
    }
    constexpr const HandlerTable& GetTable() const { return m_table; }

private:
    HandlerTable m_table{};
};

constexpr const char* kCannotMute = "MuteChannel: cannot mute a channel of";
constexpr const char* kCannotUnmute = "UnMuteChannel: cannot unmute a channel of";

constexpr void AddSongCommands(HandlerTableBuilder& table)
{
    using Command = MusicCommand;
    // The script counts channels from 1, the code from 0. A byte of 0 becomes -1, which
    // MakeContext takes as no channel.
    table.On(Command::SelectChannel, [](Context& c) { c.selection.channel = c.data[0] - 1; });
    table.On(Command::SelectSlot, SelectSlot);
    // Registered without a need for a song, since it is the command that puts one into an empty
    // place.
    table.On(Command::LoadSequence, LoadSequence);

    table.OnSong(Command::SetTempo, MUSSCRIPT_SetTempo, "SetTempo: cannot set the tempo to");
    table.OnSong(Command::SetTempoFromSequence, MUSSCRIPT_SetTempoFromSequence,
                 "SetTempoFromSequence: cannot set the tempo to");
    table.OnSong(Command::ChangeTempo, MUSSCRIPT_ChangeTempo,
                 "ChangeTempo: cannot change the tempo on");

    table.OnSong(Command::StartSlot, MUSSCRIPT_StartSlot, "StartSlot: cannot start");
    table.OnSong(Command::StopSlot, MUSSCRIPT_StopSlot, "StopSlot: cannot stop");
    table.OnSong(Command::PauseSlot, MUSSCRIPT_PauseSlot, "PauseSlot: cannot pause");
    table.OnSong(Command::ResumeSlot, MUSSCRIPT_ResumeSlot, "ResumeSlot: cannot resume");

    table.OnSong(Command::SetSlotVolume, MUSSCRIPT_SetSlotVolume,
                 "SetSlotVolume: cannot set the volume of");
    table.OnSong(Command::SetSlotPan, MUSSCRIPT_SetSlotPan, "SetSlotPan: cannot set the pan of");
    table.OnSong(Command::SlotVolumeFade, MUSSCRIPT_SlotVolumeFade,
                 "SlotVolumeFade: cannot fade the volume on");
    table.OnSong(Command::SlotPanFade, MUSSCRIPT_SlotPanFade,
                 "SlotPanFade: cannot fade the pan on");
}

constexpr void AddChannelCommands(HandlerTableBuilder& table)
{
    using Command = MusicCommand;
    table.OnChannel(Command::SetChannelVolume, SetChannelVolume);
    table.OnChannel(Command::SetChannelPan,
                    [](Context& c) { c.channel->controllers[kChannelPan] = c.data[0]; });
    table.OnChannel(Command::ChannelVolumeFade, MUSSCRIPT_ChannelVolumeFade,
                    "ChannelVolumeFade: cannot fade the volume on");
    table.OnChannel(Command::ChannelPanFade, MUSSCRIPT_ChannelPanFade,
                    "ChannelPanFade: cannot fade the pan on");
    table.OnChannel(Command::SetProgram, [](Context& c) { c.channel->program = c.data[0]; });
    table.OnChannel(Command::SetTranspose, [](Context& c) { c.channel->transpose = c.data[0]; });
    // Only the flag changes; the transpose value is kept, so TransposeOn brings it back.
    table.OnChannel(Command::TransposeOff, [](Context& c) { c.channel->noTranspose = true; });
    table.OnChannel(Command::TransposeOn, [](Context& c) { c.channel->noTranspose = false; });
    // These ask for a song rather than a channel, as their channels come from the mask and not
    // from the selection.
    table.OnSong(Command::LinkChannelsToMusic, MUSSCRIPT_LinkChannelsToMusic,
                 "LinkChannelsToMusic: cannot link channels on");
    table.OnSong(Command::LinkChannelsToSfx, MUSSCRIPT_LinkChannelsToSfx,
                 "LinkChannelsToSfx: cannot link channels on");
}

constexpr void AddMuteCommands(HandlerTableBuilder& table)
{
    using Command = MusicCommand;
    // Touches only the channels in the mask, where SetChannelMute also unmutes the rest.
    constexpr auto muteMask = [](Context& c) { SetMuted(c, c.GetMask(), true); };
    constexpr auto unmuteMask = [](Context& c) { SetMuted(c, c.GetMask(), false); };
    table.OnChannel(Command::MuteChannel, MUSSCRIPT_MuteChannel, kCannotMute);
    table.OnChannel(Command::UnmuteChannel, MUSSCRIPT_UnMuteChannel, kCannotUnmute);
    table.OnSong(Command::MuteByMask, muteMask, kCannotMute);
    table.OnSong(Command::UnmuteByMask, unmuteMask, kCannotUnmute);
    table.OnSong(Command::SetChannelMute, MUSSCRIPT_SetChannelMute,
                 "SetChannelMute: cannot set the channel mute on");
    // Adds to the channels already deferred; only UpdateMute takes them out again. It works
    // without a selected song, because the set belongs to the running song's selection.
    table.On(Command::DeferMutes, [](Context& c) { c.selection.deferredMutes |= c.GetMask(); });
    table.OnSong(Command::UpdateMute, MUSSCRIPT_UpdateMute, "UpdateMute: cannot update mute on");
}

constexpr void AddQueries(HandlerTableBuilder& table)
{
    using Command = MusicCommand;
    // Answers without a song as well, so a script can test for one: the id is then 255, and
    // GetPlaying gives 0.
    table.On(Command::GetSequence,
             [](Context& c) { c.Variable(0) = c.song ? c.song->sequenceId : kNoSequence; });
    table.On(Command::GetPlaying, [](Context& c) { c.Variable(0) = c.song && c.song->playing; });

    table.OnSong(Command::GetTempo, MUSSCRIPT_GetTempo, "GetTempo: cannot get the tempo on");
    table.OnSong(Command::GetSlotVolume, MUSSCRIPT_GetSlotVolume,
                 "GetSlotVolume: cannot get the volume of");
    table.OnSong(Command::GetSlotPan, MUSSCRIPT_GetSlotPan, "GetSlotPan: cannot get the pan of");
    table.OnSong(Command::GetChannelMute, MUSSCRIPT_GetChannelMute,
                 "GetChannelMute: cannot get the channel mute on");

    table.OnChannel(Command::GetChannelVolume,
                    [](Context& c) { c.Variable(0) = c.channel->controllers[kChannelVolume]; });
    table.OnChannel(Command::GetChannelPan,
                    [](Context& c) { c.Variable(0) = c.channel->controllers[kChannelPan]; });
    table.OnChannel(Command::GetProgram, [](Context& c) { c.Variable(0) = c.channel->program; });
}

constexpr void AddFlowCommands(HandlerTableBuilder& table)
{
    using Command = MusicCommand;
    table.On(Command::LoopStart, [](Context& c) { c.track.PushLoop(c.data[0]); });
    table.On(Command::LoopEnd, [](Context& c) { c.track.EndLoop(); });
    table.On(Command::JumpAndPop, JumpAndPop);
    table.On(Command::Jump, Jump);
    table.On(Command::JumpToo, Jump);
    table.On(Command::JumpIfEqual, JumpIf<std::equal_to<>>);
    table.On(Command::JumpIfNotEqual, JumpIf<std::not_equal_to<>>);
    table.On(Command::JumpIfLess, JumpIf<std::less<>>);
    table.On(Command::JumpIfGreater, JumpIf<std::greater<>>);
    table.On(Command::JumpIfLessOrEqual, JumpIf<std::less_equal<>>);
    table.On(Command::JumpIfGreaterOrEqual, JumpIf<std::greater_equal<>>);
    table.On(Command::JumpIfAnyBit, JumpIf<std::bit_and<>>);
    table.On(Command::JumpIfNoBit, JumpIf<std::bit_and<>, false>);
    // Only raises a flag. The next command with a handler, other than these three, uses it up in
    // SubstituteVariables.
    table.On(Command::SubstituteFirst, [](Context& c) { c.track.substitute[0] = true; });
    table.On(Command::SubstituteSecond, [](Context& c) { c.track.substitute[1] = true; });
    table.On(Command::SubstituteThird, [](Context& c) { c.track.substitute[2] = true; });
    // When this is the first track of song 0, the player's next update finds it ended and stops
    // the whole slot.
    table.On(Command::EndTrack, [](Context& c) { c.track.active = false; });
}

constexpr void AddVariableCommands(HandlerTableBuilder& table)
{
    using Command = MusicCommand;
    // Here the value comes first and the target second, whereas the queries write to the variable
    // named by their first byte.
    table.On(Command::Set, [](Context& c) { c.Variable(1) = c.data[0]; });
    table.On(Command::Copy, [](Context& c) { c.Variable(1) = c.Variable(0); });
    table.On(Command::Add, Compute<std::plus<>>);
    table.On(Command::Subtract, Compute<std::minus<>>);
    table.On(Command::SetBits, Compute<std::bit_or<>>);
    // With bits 0x03, a variable holding 0x0F becomes 0x0C.
    table.On(Command::ClearBits, [](Context& c) { c.Variable(1) &= ~c.data[0]; });
    table.On(Command::Multiply, Compute<std::multiplies<>>);
    table.On(Command::Divide, Divide);
}

/// Unlike a type without a handler, these use up a pending substitution.
constexpr void AddIdleCommands(HandlerTableBuilder& table)
{
    // Counts in int, as an enum class has no increment. The last type is included.
    for (auto type = static_cast<int>(MusicCommand::FirstStreamCommand);
         type <= static_cast<int>(MusicCommand::LastStreamCommand); ++type) {
        table.On(static_cast<MusicCommand>(type),
                 [](Context&) { SoundDebugPrint("MUSSCRIPT: Stream command not supported\n"); });
    }
    table.On(MusicCommand::Nothing, [](Context&) {});
    table.On(MusicCommand::NothingToo, [](Context&) {});
}

// The order of the calls does not matter as long as no two register the same type.
constexpr HandlerTable kHandlers = [] {
    HandlerTableBuilder table;
    AddSongCommands(table);
    AddChannelCommands(table);
    AddMuteCommands(table);
    AddQueries(table);
    AddFlowCommands(table);
    AddVariableCommands(table);
    AddIdleCommands(table);
    return table.GetTable();
}();

Context MakeContext(MusicImage::Bytes data, MidiSong& runningSong, MidiTrack& track)
{
    // Everything is looked up in the running song's own slot, so a script cannot reach songs of
    // another.
    MusicSlot& slot = *runningSong.slot;
    MusicSelection& selection = runningSong.selection;
    // The index is checked before use, since SelectSlot stores whatever byte the script gives.
    MidiSong* song = selection.song < MusicSlot::kSongCount ? slot.songs[selection.song] : nullptr;
    const bool hasChannel = song && selection.channel >= 0 && selection.channel < kMidiChannelCount;
    MidiChannel* channel = hasChannel ? &song->channels[selection.channel] : nullptr;

    Context context = {slot, runningSong, track, selection, song, channel, {}};
    // Takes at most three bytes; missing ones stay 0 from the initialiser above.
    std::copy_n(data.begin(), std::min(data.size(), context.data.size()), context.data.begin());
    return context;
}

void SubstituteVariables(Context& context)
{
    for (size_t byte = 0; byte < context.data.size(); ++byte) {
        // The exchange clears the flag, so it serves one command. For a byte that names a
        // variable, this gives indirection: after SubstituteSecond, with 12 in variable 3, Set on
        // {5, 3} writes 5 to variable 12.
        if (std::exchange(context.track.substitute[byte], false)) {
            context.data[byte] = context.Variable(byte);
        }
    }
}

}  // namespace

void MUSSCRIPT_Dispatch(MusicCommand command, MusicImage::Bytes data, MidiSong& song,
                        MidiTrack& track)
{
    // The table has an entry for every value of a byte, so no range check is needed.
    const Handler& handler = kHandlers[static_cast<uint8_t>(command)];
    if (!handler.run) {
        return;
    }
    Context context = MakeContext(data, song, track);
    // The three must not use up flags themselves, or the second of two in a row would spend the
    // first one's. The test relies on their values being consecutive.
    if (command < MusicCommand::SubstituteFirst || command > MusicCommand::SubstituteThird) {
        SubstituteVariables(context);
    }

    // Comes after substitution, so a refused command has still used up the flags and they do not
    // leak into the next one.
    if (handler.needs != Needs::Nothing && !context.song) {
        if (handler.refusal) {
            SoundDebugPrint("MUSSCRIPT_%s a slot that does not have a sequence loaded!\n",
                            handler.refusal);
        }
    } else if (handler.needs != Needs::Channel || context.channel) {
        handler.run(context);
    }
}

}  // namespace qelSound
