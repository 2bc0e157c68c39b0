#include "platform/graphics/Vif1.h"

#include "platform/graphics/GifPath.h"

#include <algorithm>
#include <utility>

namespace host {
namespace {

constexpr size_t kWordsPerQword = 4;
constexpr size_t kCodesPerTag = 2;

uint32_t GetCount(VifCode code)
{
    return code.count ? code.count : VifCode::kMaxCount;
}

/// Field `index` of a word of `Signed`-sized fields.
template <typename Signed>
uint32_t GetField(uint32_t word, int index, bool isUnsigned)
{
    const uint32_t shifted = word >> (index * 8 * sizeof(Signed));
    return isUnsigned ? uint32_t{std::make_unsigned_t<Signed>(shifted)} : uint32_t(Signed(shifted));
}

}  // namespace

void Vif1::Receive(const DmaPacket& packet)
{
    const auto* codes = reinterpret_cast<const uint32_t*>(packet.tag + 1) - kCodesPerTag;
    const Words data(reinterpret_cast<const uint32_t*>(packet.data.data()),
                     packet.data.size() * kWordsPerQword);
    const bool adjoining = packet.data.data() == packet.tag + 1;
    m_words = {codes, kCodesPerTag + (adjoining ? data.size() : 0)};
    m_laterWords = adjoining ? Words() : data;
}

bool Vif1::RunUntilInterrupt()
{
    while (const std::optional<Words> word = Take(1)) {
        m_registers.status.code = word->front();
        const auto code = std::bit_cast<VifCode>(word->front());
        if (!Execute(code)) {
            CountError();
            break;
        }
        if (code.HasInterrupt()) {
            return true;
        }
    }
    return false;
}

std::optional<Vif1::Words> Vif1::Take(size_t count)
{
    if (m_words.empty()) {
        m_words = std::exchange(m_laterWords, {});
    }
    if (count > m_words.size()) {
        return std::nullopt;
    }
    return std::exchange(m_words, m_words.subspan(count)).first(count);
}

uint32_t Vif1::GetCurrentBuffer() const
{
    return (m_registers.base + (m_registers.secondBuffer ? m_registers.offset : 0)) %
           Vu1::kDataSize;
}

bool Vif1::Execute(VifCode code)
{
    switch (code.GetCommand()) {
    case VifCommand::Nop:
    case VifCommand::SetMode:
    case VifCommand::FlushProgram:
    case VifCommand::Flush:
    case VifCommand::FlushAll:
        return true;
    case VifCommand::SetCycle:
        m_registers.cycleLength = code.immediate & UINT8_MAX;
        m_registers.cycleWritten = code.immediate >> 8;
        return true;
    case VifCommand::Base:
        m_registers.base = code.immediate;
        return true;
    case VifCommand::Offset:
        m_registers.offset = code.immediate;
        m_registers.secondBuffer = false;
        return true;
    case VifCommand::Mark:
        m_registers.status.mark = code.immediate;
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

bool Vif1::StartProgram(VifCode code)
{
    const uint32_t top = GetCurrentBuffer();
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
    const std::optional<Words> words = Take(count * 2);
    for (uint32_t i = 0; words && !m_bypassingVu && i < count; ++i) {
        m_vu.LoadInstruction(code.immediate + i,
                             (*words)[i * 2] | uint64_t{(*words)[i * 2 + 1]} << 32);
    }
    return words.has_value();
}

bool Vif1::SendDirect(VifCode code)
{
    const std::optional<Words> words = Take(code.immediate * kWordsPerQword);
    if (!words || reinterpret_cast<uintptr_t>(words->data()) % sizeof(Qword) != 0) {
        return false;
    }
    GifPath(m_synthesizer).Send({reinterpret_cast<const Qword*>(words->data()), code.immediate});
    return true;
}

bool Vif1::Unpack(VifCode code)
{
    const auto format = UnpackFormat(uint8_t(code.GetCommand()) - uint8_t(VifCommand::Unpack));
    const uint32_t stride = GetWordsPerVector(format);
    const std::optional<Words> words = stride ? Take(GetCount(code) * stride) : std::nullopt;
    if (!words || m_bypassingVu) {
        return words.has_value();
    }

    const bool isUnsigned = code.immediate & VifCode::kUnpackUnsigned;
    const auto write = [&](auto expand) { WriteVectors(code, words->data(), stride, expand); };
    switch (format) {
    case UnpackFormat::S32:
        write([](const uint32_t* in) { return Qword{{*in, *in, *in, *in}}; });
        break;
    case UnpackFormat::V2x16:
        write([=](const uint32_t* in) {
            return Qword{
                {GetField<int16_t>(*in, 0, isUnsigned), GetField<int16_t>(*in, 1, isUnsigned)}};
        });
        break;
    case UnpackFormat::V3x32:
        write([](const uint32_t* in) { return Qword{{in[0], in[1], in[2]}}; });
        break;
    case UnpackFormat::V4x32:
        write([](const uint32_t* in) { return Qword{{in[0], in[1], in[2], in[3]}}; });
        break;
    case UnpackFormat::V4x8:
        write([=](const uint32_t* in) {
            return Qword{
                {GetField<int8_t>(*in, 0, isUnsigned), GetField<int8_t>(*in, 1, isUnsigned),
                 GetField<int8_t>(*in, 2, isUnsigned), GetField<int8_t>(*in, 3, isUnsigned)}};
        });
        break;
    }
    return true;
}

template <typename Expand>
void Vif1::WriteVectors(VifCode code, const uint32_t* data, uint32_t stride, Expand expand)
{
    const uint32_t written = m_registers.cycleWritten;
    const uint32_t skipped = written ? std::max(m_registers.cycleLength, written) - written : 0;
    uint32_t address =
        code.immediate + (code.immediate & VifCode::kUnpackRelative ? GetCurrentBuffer() : 0);
    const uint32_t count = GetCount(code);
    const uint32_t last =
        address % Vu1::kDataSize + (count - 1) + (skipped ? (count - 1) / written * skipped : 0);
    if (last < Vu1::kDataSize) {
        // Mostly the vectors stop short of the memory's end.
        Qword* vector = &m_vu.At(address);
        for (uint32_t index = 0, inCycle = 0; index < count; ++index, data += stride) {
            *vector++ = expand(data);
            if (++inCycle == written) {
                inCycle = 0;
                vector += skipped;
            }
        }
        return;
    }
    uint32_t inCycle = 0;
    for (uint32_t left = count; left != 0; --left, data += stride) {
        m_vu.At(address++) = expand(data);
        if (++inCycle == written) {
            inCycle = 0;
            address += skipped;
        }
    }
}

}  // namespace host
