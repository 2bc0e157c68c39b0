/*
 * Walks the VIF codes of one DMA packet and carries each out. Receive points a cursor at the
 * packet's words; RunUntilInterrupt reads a code there and passes it to Execute, whose handlers
 * take their data from the same cursor. A handler must therefore take exactly its own data, even
 * with VU1 bypassed, or the next code is read from the wrong word. Meanwhile m_written gathers
 * what the codes changed, and GetEffect turns that into a summary that Apply replays and Append
 * joins to another.
 */
#include "platform/graphics/Vif1.h"

#include "platform/graphics/GifPath.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace host {
namespace {

constexpr size_t kWordsPerQword = 4;
constexpr size_t kCodesPerTag = 2;

using Int4 [[gnu::vector_size(16)]] = int32_t;
using UInt4 [[gnu::vector_size(16)]] = uint32_t;
using Long2 [[gnu::vector_size(16)]] = uint64_t;
using Short8 [[gnu::vector_size(16)]] = int16_t;
using Byte16 [[gnu::vector_size(16)]] = int8_t;

uint32_t GetCount(VifCode code)
{
    // A count of zero stands for the greatest count, so the loops that use this have at least one
    // item to handle.
    return code.count ? code.count : VifCode::kMaxCount;
}

// How each format makes a quadword of its words of data.

/// S32: the word in every field.
struct Splat {
    static constexpr uint32_t kWords = 1;
    static Qword Expand(const uint32_t* in) { return std::bit_cast<Qword>(UInt4{} + *in); }
};

/// V3x32 and V4x32: the words as they are, and zeros after them.
template <uint32_t Words>
struct Whole {
    static_assert(Words == 3 || Words == 4);
    static constexpr uint32_t kWords = Words;

    /// Made in a vector register: copied into a quadword, the words would pass through memory.
    static Qword Expand(const uint32_t* in)
    {
        if constexpr (Words == 4) {
            UInt4 vector;
            std::memcpy(&vector, in, sizeof vector);
            return std::bit_cast<Qword>(vector);
        } else {
            // Reads three words and no more, as a fourth may lie past the packet's end. Widening
            // in[2] to 64 bits supplies the zero in the last field.
            uint64_t low;
            std::memcpy(&low, in, sizeof low);
            return std::bit_cast<Qword>(Long2{low, in[2]});
        }
    }
};

/// V4x8 and V2x16: the fields of one word, each widened to a field of the quadword as `Field`
/// extends it; fields past them are zero.
template <typename Field>
struct Fields {
    static constexpr uint32_t kWords = 1;
    static constexpr int kWidth = 8 * sizeof(Field);
    static constexpr int kDrop = 32 - kWidth;

    static Qword Expand(const uint32_t* in)
    {
        // Repeating each field across its own field of the quadword puts it at the top there,
        // from which a shift down extends it.
        Short8 halves = std::bit_cast<Short8>(UInt4{*in});
        // Bytes need two doublings to fill 32 bits, halfwords only the one below. A byte 0x80
        // becomes 0x8080 here, then 0x80808080, and the shift by 24 leaves 0xffffff80 if signed or
        // 0x00000080 if unsigned.
        if constexpr (kWidth == 8) {
            const auto bytes = std::bit_cast<Byte16>(halves);
            halves = std::bit_cast<Short8>(__builtin_shufflevector(bytes, bytes, 0, 0, 1, 1, 2, 2,
                                                                   3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
        }
        const auto raised =
            std::bit_cast<Int4>(__builtin_shufflevector(halves, halves, 0, 0, 1, 1, 2, 2, 3, 3));
        if constexpr (std::is_signed_v<Field>) {
            return std::bit_cast<Qword>(raised >> kDrop);
        } else {
            return std::bit_cast<Qword>(std::bit_cast<UInt4>(raised) >> kDrop);
        }
    }
};

}  // namespace

void Vif1::Receive(const DmaPacket& packet)
{
    const auto* codes = reinterpret_cast<const uint32_t*>(packet.tag + 1) - kCodesPerTag;
    const Words data(reinterpret_cast<const uint32_t*>(packet.data.data()),
                     packet.data.size() * kWordsPerQword);
    // Data right behind the tag forms one run with the tag's two codes, so a code's data may begin
    // inside the tag. Otherwise the tag's words run out first, and a code in the last of them
    // finds its data at the start of the later words.
    const bool adjoining = packet.data.data() == packet.tag + 1;
    m_next = codes;
    m_end = codes + kCodesPerTag + (adjoining ? data.size() : 0);
    m_laterWords = adjoining ? Words() : data;
    m_codeCount = 0;
    m_written = 0;
    m_secondBufferAtReceive = m_registers.secondBuffer;
}

std::optional<Vif1::Effect> Vif1::GetEffect() const
{
    if (m_written & kMoreThanRegisters) {
        return std::nullopt;
    }
    Effect effect;
    effect.m_registers = m_registers;
    effect.m_written = m_written;
    // OFFSET makes the first buffer current, so turns are counted from there once it has run, and
    // otherwise from the buffer at Receive. OFFSET and then one program leave the second buffer
    // current, which counts as a turn whatever was current before.
    const bool secondBufferBefore = !(m_written & kOffsetWritten) && m_secondBufferAtReceive;
    effect.m_turnsBuffer = m_registers.secondBuffer != secondBufferBefore;
    return effect;
}

void Vif1::Apply(const Effect& effect)
{
    Carry(effect, m_registers, m_registers.secondBuffer);
}

void Vif1::Effect::Append(const Effect& later)
{
    // The turn takes the place of the current buffer here: an OFFSET in the later effect cancels
    // the earlier turn, and without one two turns cancel out.
    Carry(later, m_registers, m_turnsBuffer);
    m_written |= later.m_written;
}

void Vif1::Carry(const Effect& effect, Registers& registers, bool& secondBuffer)
{
    const Registers& after = effect.m_registers;
    if (effect.m_written & kCycleWritten) {
        registers.cycleLength = after.cycleLength;
        registers.cycleWritten = after.cycleWritten;
    }
    if (effect.m_written & kBaseWritten) {
        registers.base = after.base;
    }
    if (effect.m_written & kOffsetWritten) {
        registers.offset = after.offset;
        secondBuffer = false;
    }
    // Must follow the OFFSET step, since the effect's turn counts only programs started after the
    // last OFFSET.
    secondBuffer ^= effect.m_turnsBuffer;
    if (effect.m_written & kMarkWritten) {
        registers.status.mark = after.status.mark;
    }
    // Every packet has codes.
    registers.status.code = after.status.code;
}

// These two are inlined into the walk of the codes, which runs them for most.

[[gnu::always_inline]] inline bool Vif1::Unpack(VifCode code)
{
    const auto format = UnpackFormat(uint8_t(code.GetCommand()) - uint8_t(VifCommand::Unpack));
    const uint32_t stride = GetWordsPerVector(format);
    // Execute sends every command that it does not name here, so a stride of zero has to fail as
    // damage.
    const std::optional<const uint32_t*> words =
        stride ? Take(GetCount(code) * stride) : std::nullopt;
    if (words && !m_bypassingVu) {
        WriteVectors(code, format, *words);
    }
    return words.has_value();
}

[[gnu::always_inline]] inline bool Vif1::Execute(VifCode code)
{
    switch (code.GetCommand()) {
    case VifCommand::Nop:
    case VifCommand::SetMode:
    case VifCommand::FlushProgram:
    case VifCommand::Flush:
    case VifCommand::FlushAll:
        return true;
    case VifCommand::SetCycle:
        // An immediate of 0x0104 gives a length of 4 with 1 written: each vector stored is
        // followed by three quadwords left as they were.
        m_registers.cycleLength = code.immediate & UINT8_MAX;
        m_registers.cycleWritten = code.immediate >> 8;
        m_written |= kCycleWritten;
        return true;
    case VifCommand::Base:
        m_registers.base = code.immediate;
        m_written |= kBaseWritten;
        return true;
    case VifCommand::Offset:
        m_registers.offset = code.immediate;
        m_registers.secondBuffer = false;
        m_written |= kOffsetWritten;
        return true;
    case VifCommand::Mark:
        m_registers.status.mark = code.immediate;
        m_written |= kMarkWritten;
        return true;
    case VifCommand::CallProgram:
    case VifCommand::ContinueProgram:
        return StartProgram(code);
    case VifCommand::LoadProgram:
        return LoadProgram(code);
    case VifCommand::Direct:
        return SendDirect(code);
    default:
        return Unpack(code);
    }
}

bool Vif1::RunUntilInterrupt()
{
    for (;;) {
        // As `Take(1)`, whose optional the compiler would keep in memory from code to code.
        if (m_next == m_end) {
            TurnToLaterWords();
            if (m_next == m_end) {
                return false;
            }
        }
        const uint32_t word = *m_next;
        // The cursor moves past the code before it is executed, so that Take starts at the code's
        // data.
        NoteCode(m_next++, word);
        m_registers.status.code = word;
        const auto code = std::bit_cast<VifCode>(word);
        if (!Execute(code)) {
            CountError();
            return false;
        }
        // Tested after the code has been carried out, so a damaged code reports no interrupt. The
        // cursor stays put, and the next call goes on with the code that follows.
        if (code.HasInterrupt()) {
            m_written |= kMoreThanRegisters;
            return true;
        }
    }
}

void Vif1::TurnToLaterWords()
{
    // Leaves the later words empty, so that they run once and a second turn finds the packet's
    // end.
    const Words later = std::exchange(m_laterWords, {});
    m_next = later.data();
    m_end = later.data() + later.size();
}

uint32_t Vif1::GetCurrentBuffer() const
{
    return (m_registers.base + (m_registers.secondBuffer ? m_registers.offset : 0)) %
           Vu1::kDataSize;
}

bool Vif1::StartProgram(VifCode code)
{
    const uint32_t top = GetCurrentBuffer();
    // The program gets the buffer that was current until now, and later relative unpacks fill the
    // other. The turn is made even with VU1 bypassed, as GetEffect works from it.
    m_registers.secondBuffer = !m_registers.secondBuffer;
    if (m_bypassingVu) {
        return true;
    }
    return code.GetCommand() == VifCommand::CallProgram ? m_vu.Call(code.immediate, top)
                                                        : m_vu.Continue(top);
}

bool Vif1::LoadProgram(VifCode code)
{
    const uint32_t count = GetCount(code);
    const std::optional<const uint32_t*> words = Take(count * 2);
    for (uint32_t i = 0; words && !m_bypassingVu && i < count; ++i) {
        m_vu.LoadInstruction(code.immediate + i,
                             (*words)[i * 2] | uint64_t{(*words)[i * 2 + 1]} << 32);
    }
    return words.has_value();
}

bool Vif1::SendDirect(VifCode code)
{
    const std::optional<const uint32_t*> words = Take(code.immediate * kWordsPerQword);
    // The data is read as quadwords and must be aligned as such, so a code that is not the last
    // word of its quadword counts as damaged.
    if (!words || reinterpret_cast<uintptr_t>(*words) % sizeof(Qword) != 0) {
        return false;
    }
    // Bypassing VU1 does not hold back this data, so the packet must give no effect: replaying one
    // would leave the send out.
    m_written |= kMoreThanRegisters;
    GifPath(m_synthesizer).Send({reinterpret_cast<const Qword*>(*words), code.immediate});
    return true;
}

// Kept out of the walk of the codes, which in most lists passes over the data without writing it.
[[gnu::noinline]] void Vif1::WriteVectors(VifCode code, UnpackFormat format, const uint32_t* data)
{
    const bool isUnsigned = code.immediate & VifCode::kUnpackUnsigned;
    switch (format) {
    case UnpackFormat::S32:
        WriteVectors<Splat>(code, data);
        break;
    case UnpackFormat::V2x16:
        isUnsigned ? WriteVectors<Fields<uint16_t>>(code, data)
                   : WriteVectors<Fields<int16_t>>(code, data);
        break;
    case UnpackFormat::V3x32:
        WriteVectors<Whole<3>>(code, data);
        break;
    case UnpackFormat::V4x32:
        WriteVectors<Whole<4>>(code, data);
        break;
    case UnpackFormat::V4x8:
        isUnsigned ? WriteVectors<Fields<uint8_t>>(code, data)
                   : WriteVectors<Fields<int8_t>>(code, data);
        break;
    }
}

template <class Format>
void Vif1::WriteVectors(VifCode code, const uint32_t* data)
{
    const uint32_t written = m_registers.cycleWritten;
    // Zero written must give zero skipped, which selects the single stride below; the last loop
    // would take empty runs and never end. A length shorter than the count written leaves no gaps
    // either.
    const uint32_t skipped = written ? std::max(m_registers.cycleLength, written) - written : 0;
    // The flag bits stay in the sum. UNPACK keeps them above its ten address bits, so wrapping at
    // the memory's size drops them.
    uint32_t address =
        code.immediate + (code.immediate & VifCode::kUnpackRelative ? GetCurrentBuffer() : 0);
    uint32_t left = GetCount(code);
    // Held apart from the members, which the vectors' stores might otherwise overwrite.
    Vu1& vu = m_vu;
    if (written == 1 || skipped == 0) {
        // One vector to a cycle, or no gaps between them: a single stride, in pieces that each
        // stop at the end of the memory.
        const uint32_t step = written == 1 ? 1 + skipped : 1;
        Qword* const memory = &vu.At(0);
        while (left != 0) {
            const uint32_t start = address % Vu1::kDataSize;
            // Most unpacks end before the memory does, which spares them the division.
            const bool fits = start + (left - 1) * step < Vu1::kDataSize;
            // Rounds up to the number of vectors that start before the end. From 1018 with a step
            // of 4, two fit, at 1018 and 1022; the address becomes 1026 and the next piece starts
            // at 2, so the gap carries across the wrap.
            const uint32_t piece = fits ? left : (Vu1::kDataSize - start + step - 1) / step;
            Qword* vector = memory + start;
#pragma GCC unroll 4
            for (uint32_t i = 0; i < piece; ++i, vector += step, data += Format::kWords) {
                *vector = Format::Expand(data);
            }
            left -= piece;
            address = start + piece * step;
        }
        return;
    }
    // Only vectors written count towards those left, not the gaps. With 2 written in a length of
    // 3, five vectors go to offsets 0, 1, 3, 4 and 6, and the last run is cut short.
    while (left != 0) {
        for (uint32_t run = std::min(written, left); run != 0; --run, --left) {
            vu.At(address++) = Format::Expand(data);
            data += Format::kWords;
        }
        address += skipped;
    }
}

}  // namespace host
