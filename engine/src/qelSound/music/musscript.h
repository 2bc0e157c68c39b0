#pragma once

#include "qelSound/music/MusicState.h"

// The music script: what the meta events of a track mean, in place of their standard meanings.

namespace qelSound {

/// A meta event's type. The comments give its data bytes; `v` is the number of a music variable, a
/// mask takes two bytes, the low one first, and volumes and pans run from 0 to 127.
enum class MusicCommand : uint8_t {
    SelectChannel = 0x00,  ///< 1 to 16
    SelectSlot = 0x01,     ///< song index, or 127 for the running song
    LoadSequence = 0x02,   ///< id

    // On the selected song.
    SetTempo = 0x05,              ///< microseconds per beat in three bytes, the high one first
    SetTempoFromSequence = 0x06,  ///< id
    ChangeTempo = 0x07,           ///< speed in percent
    StartSlot = 0x08,
    StopSlot = 0x09,
    PauseSlot = 0x0A,
    ResumeSlot = 0x0B,
    SetSlotVolume = 0x0E,        ///< volume
    SetSlotPan = 0x0F,           ///< pan
    SlotVolumeFade = 0x18,       ///< beats, volume
    SlotPanFade = 0x19,          ///< beats, pan
    MuteByMask = 0x14,           ///< mask
    UnmuteByMask = 0x15,         ///< mask
    SetChannelMute = 0x4B,       ///< mask
    DeferMutes = 0x4C,           ///< mask
    UpdateMute = 0x4D,           ///< mask
    LinkChannelsToMusic = 0x4E,  ///< mask
    LinkChannelsToSfx = 0x4F,    ///< mask
    GetSequence = 0x22,          ///< v
    GetTempo = 0x23,             ///< v for each of three bytes, the low one first
    GetPlaying = 0x24,           ///< v
    GetSlotVolume = 0x25,        ///< v
    GetSlotPan = 0x26,           ///< v
    GetChannelMute = 0x29,       ///< v, v

    // On the selected channel.
    SetChannelVolume = 0x10,  ///< volume
    SetChannelPan = 0x11,     ///< pan
    MuteChannel = 0x12,
    UnmuteChannel = 0x13,
    ChannelVolumeFade = 0x16,  ///< beats, volume
    ChannelPanFade = 0x17,     ///< beats, pan
    SetProgram = 0x1A,         ///< program
    SetTranspose = 0x1C,       ///< signed semitones
    TransposeOff = 0x1D,
    TransposeOn = 0x1E,
    GetChannelVolume = 0x27,  ///< v
    GetChannelPan = 0x28,     ///< v
    GetProgram = 0x2C,        ///< v

    // On the running track. The conditional jumps take v, a value and a label.
    LoopStart = 0x2E,  ///< rounds, or 0 for ever
    LoopEnd = 0x2F,
    JumpAndPop = 0x30,  ///< position in three bytes, the low one first
    Jump = 0x32,        ///< label
    JumpToo = 0x48,     ///< label
    JumpIfEqual = 0x39,
    JumpIfNotEqual = 0x3A,
    JumpIfLess = 0x3B,
    JumpIfGreater = 0x3C,
    JumpIfLessOrEqual = 0x3D,
    JumpIfGreaterOrEqual = 0x3E,
    JumpIfAnyBit = 0x3F,
    JumpIfNoBit = 0x40,
    SubstituteFirst = 0x41,  ///< The next command's first byte names a variable to take it from.
    SubstituteSecond = 0x42,
    SubstituteThird = 0x43,
    EndTrack = 0x44,

    // On a variable: each takes a value and v, and wraps at 256.
    Set = 0x33,
    Copy = 0x34,  ///< source v, target v
    Add = 0x35,
    Subtract = 0x36,
    SetBits = 0x37,
    ClearBits = 0x38,
    Multiply = 0x50,
    Divide = 0x51,

    FirstStreamCommand = 0x60,
    LastStreamCommand = 0x69,
    Nothing = 0xF0,
    NothingToo = 0xF1,
};

/// Runs one command of a track that already stands behind it. Missing data bytes are 0. A type
/// without a meaning is ignored, as is a command that lacks its song, channel, label or divisor.
void MUSSCRIPT_Dispatch(MusicCommand command, MusicImage::Bytes data, MidiSong& song,
                        MidiTrack& track);

}  // namespace qelSound
