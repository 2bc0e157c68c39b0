#pragma once

#include <cstdint>

namespace host {

enum class VifCommand : uint8_t {
    Nop = 0x00,
    SetCycle = 0x01,
    Offset = 0x02,
    Base = 0x03,
    SetMode = 0x05,
    Mark = 0x07,
    FlushProgram = 0x10,
    Flush = 0x11,
    FlushAll = 0x13,
    CallProgram = 0x14,
    ContinueProgram = 0x17,
    LoadProgram = 0x4a,
    Direct = 0x50,
    Unpack = 0x60,  ///< Plus an `UnpackFormat`.
};

/// How UNPACK spreads its data over quadwords. Fields that a format lacks become zero.
enum class UnpackFormat : uint8_t {
    S32 = 0x0,  ///< One word, into all four fields.
    V2x16 = 0x5,
    V3x32 = 0x8,
    V4x32 = 0xc,
    V4x8 = 0xe,
};

/// Words of data that one unpacked quadword takes; 0 for a format that does not exist.
constexpr uint32_t GetWordsPerVector(UnpackFormat format)
{
    switch (format) {
    case UnpackFormat::S32:
    case UnpackFormat::V2x16:
    case UnpackFormat::V4x8:
        return 1;
    case UnpackFormat::V3x32:
        return 3;
    case UnpackFormat::V4x32:
        return 4;
    }
    return 0;
}

/// One command to VIF1. Its data, if any, follows it within the same DMA tag's transfer.
struct VifCode {
    static constexpr uint8_t kInterrupt = 1 << 7;
    static constexpr uint16_t kUnpackUnsigned = 1 << 14;
    static constexpr uint16_t kUnpackRelative = 1 << 15;
    /// The most vectors or instructions that one code carries; it is written as a count of 0.
    static constexpr uint32_t kMaxCount = 256;

    uint16_t immediate = 0;
    uint8_t count = 0;
    uint8_t command = 0;  ///< A `VifCommand`, and the interrupt bit.

    constexpr VifCommand GetCommand() const { return VifCommand(command & ~kInterrupt); }
    constexpr bool HasInterrupt() const { return command & kInterrupt; }

    static constexpr VifCode Nop() { return {}; }
    /// STCYCL: UNPACK writes `written` quadwords of every `length`.
    static constexpr VifCode SetCycle(uint32_t length, uint32_t written)
    {
        return Make(VifCommand::SetCycle, length | written << 8);
    }
    /// BASE: the first of the two input buffers in VU1 data memory.
    static constexpr VifCode Base(uint32_t address) { return Make(VifCommand::Base, address); }
    /// OFFSET: the distance to the second buffer. Makes the first one current.
    static constexpr VifCode Offset(uint32_t distance)
    {
        return Make(VifCommand::Offset, distance);
    }
    /// STMOD 0: UNPACK stores its data unchanged, which is the only mode there is.
    static constexpr VifCode SetNormalMode() { return Make(VifCommand::SetMode); }
    static constexpr VifCode Mark(uint32_t value) { return Make(VifCommand::Mark, value); }
    /// FLUSHE, FLUSH and FLUSHA: wait for the microprogram, its packets, and texture uploads too.
    static constexpr VifCode FlushProgram() { return Make(VifCommand::FlushProgram); }
    static constexpr VifCode Flush() { return Make(VifCommand::Flush); }
    static constexpr VifCode FlushAll() { return Make(VifCommand::FlushAll); }
    /// MSCAL and MSCNT: hand the current buffer to a microprogram, and make the other current.
    static constexpr VifCode CallProgram(uint32_t address)
    {
        return Make(VifCommand::CallProgram, address);
    }
    static constexpr VifCode ContinueProgram() { return Make(VifCommand::ContinueProgram); }
    /// MPG: 64-bit instructions follow.
    static constexpr VifCode LoadProgram(uint32_t instructions, uint32_t address)
    {
        return Make(VifCommand::LoadProgram, address, instructions);
    }
    /// DIRECT: whole GIF packets follow, from a quadword boundary.
    static constexpr VifCode Direct(uint32_t quadwords)
    {
        return Make(VifCommand::Direct, quadwords);
    }

    /// UNPACK to an absolute address, extending the sign of short fields.
    static constexpr VifCode Unpack(UnpackFormat format, uint32_t vectors, uint32_t address)
    {
        return Make(VifCommand(uint8_t(VifCommand::Unpack) | uint8_t(format)), address, vectors);
    }
    /// This UNPACK, with its address counted from the current buffer.
    constexpr VifCode Relative() const
    {
        return {uint16_t(immediate | kUnpackRelative), count, command};
    }
    /// This UNPACK, extending short fields with zeros.
    constexpr VifCode Unsigned() const
    {
        return {uint16_t(immediate | kUnpackUnsigned), count, command};
    }
    /// This code, raising the VIF1 interrupt once it is done.
    constexpr VifCode WithInterrupt() const
    {
        return {immediate, count, uint8_t(command | kInterrupt)};
    }

    static constexpr VifCode Make(VifCommand command, uint32_t immediate = 0, uint32_t count = 0)
    {
        return {static_cast<uint16_t>(immediate), static_cast<uint8_t>(count), uint8_t(command)};
    }
};
static_assert(sizeof(VifCode) == 4);

}  // namespace host
