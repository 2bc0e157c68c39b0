/*
 * Builds an image of the VU1 microcode section in which the code is mostly zeros, with a marker
 * wherever one of this folder's functions can be entered. The kernel is wrapped in a chain that is
 * ready to send, while each program stays a plain block of code described by a table entry. A
 * marker's number is its function's index in one shared list, so the list given to the vector unit
 * has to come from the same section as the code.
 */
#include "platform/graphics/microprograms/Microcode.h"

#include "platform/graphics/microprograms/Programs.h"
#include "platform/graphics/packets/PacketWriter.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

constexpr uint32_t kEntrySlotCount = 13;
constexpr uint32_t kMaxEntries = 5;
// The longest program has 541 instructions. The even count makes each row of `m_code` 271 whole
// quadwords, so that the next row starts aligned too.
constexpr uint32_t kLargestProgram = 542;
// 574 instructions of 8 bytes make 287 quadwords, and the tag and the VIF codes fill two more.
constexpr uint32_t kKernelChainSize = 289;

// `entries[i]`, `functions[i]` and the i-th slot counted from `entrySlot` belong together: the
// skinned program puts its entry 2 behind slot 2 and its entry 0 behind slot 4.
struct ProgramSource {
    uint32_t size;
    uint8_t exclusive;
    uint16_t entrySlot;
    uint32_t entryCount;
    uint32_t entries[kMaxEntries];
    Microprogram functions[kMaxEntries];
};

// One routine serves both pairs of skinned entries.
// clang-format off
constexpr ProgramSource kSources[kProgramCount] = {
    {541, 0, EntrySlot::kRigid, 1, {0}, {vu::DrawRigid}},
    {526, 0, EntrySlot::kBeginSkinned, 4, {2, 0, 147, 143},
     {vu::BeginSkinned, vu::ResumeSkinned, vu::BeginSkinned, vu::ResumeSkinned}},
    {163, 0, EntrySlot::kAnimatedMaterial, 1, {0}, {vu::DrawAnimatedMaterial}},
    {247, 64, EntrySlot::kRigid, 5, {116, 0, 8, 0, 8},
     {vu::DrawShadowReceiver, vu::BeginShadowCaster, vu::ResumeShadowCaster,
      vu::BeginShadowCaster, vu::ResumeShadowCaster}},
    {319, 0, EntrySlot::kScreenCopy, 4, {0, 86, 97, 203},
     {vu::DrawScreenCopy, vu::BeginSkinnedScreenCopy, vu::ResumeSkinnedScreenCopy,
      vu::DrawAnimatedScreenCopy}},
    {516, 0, EntrySlot::kBending, 3, {0, 245, 255},
     {vu::DrawBending, vu::BeginSkinnedBending, vu::ResumeSkinnedBending}},
};
// clang-format on

/// The section as it lies in memory, and the functions that its markers stand for.
class Section {
public:
    Section()
    {
        WriteKernel();
        for (uint32_t i = 0; i < kProgramCount; ++i) {
            WriteProgram(i);
        }
    }

    const Qword* GetKernelChain() const { return m_kernelChain; }
    const auto& GetPrograms() const { return m_programs; }
    std::span<const Microprogram> GetFunctions() const { return {m_functions, m_functionCount}; }

private:
    uint64_t MakeMarker(Microprogram function)
    {
        m_functions[m_functionCount] = function;
        return microcode::Marker(m_functionCount++);
    }

    void WriteKernel()
    {
        uint64_t code[kKernelSize] = {};
        for (uint32_t slot = 0; slot < kEntrySlotCount * kEntrySlotSize; slot += kEntrySlotSize) {
            code[slot] = microcode::Branch(slot, slot);
        }
        // This address lies past the 26 instructions of the slots, so it overwrites none of their
        // branches.
        code[EntrySlot::kSprites] = MakeMarker(vu::DrawSprites);

        PacketWriter out(m_kernelChain);
        out.Write(DmaTag::End(kKernelChainSize - 1));
        for (uint32_t address = 0; address < kKernelSize; address += VifCode::kMaxCount) {
            const uint32_t count = std::min(kKernelSize - address, VifCode::kMaxCount);
            out.Write(VifCode::Nop(), VifCode::LoadProgram(count, address));
            out.WriteBytes(code + address, count * sizeof(uint64_t));
        }
        assert(out.GetQwordCount() == kKernelChainSize);
    }

    void WriteProgram(uint32_t index)
    {
        const ProgramSource& source = kSources[index];
        for (uint32_t i = 0; i < source.entryCount; ++i) {
            // The shadow program lists entries 0 and 8 twice. The later marker replaces the
            // earlier one there, and both stand for the same function.
            m_code[index][source.entries[i]] = MakeMarker(source.functions[i]);
        }
        m_programs[index] = {.code = reinterpret_cast<const Qword*>(m_code[index]),
                             .size = source.size,
                             .exclusive = source.exclusive,
                             .entrySlot = source.entrySlot,
                             .entries = {source.entries, source.entryCount}};
    }

    Qword m_kernelChain[kKernelChainSize];
    alignas(Qword) uint64_t m_code[kProgramCount][kLargestProgram] = {};
    std::array<Vu1Program, kProgramCount> m_programs;
    Microprogram m_functions[1 + kProgramCount * kMaxEntries];
    uint32_t m_functionCount = 0;
};

const Section& GetSection()
{
    // Built on the first call and kept in place, because the program table points into the
    // section's own code.
    static const Section s_section;
    return s_section;
}

}  // namespace

std::span<const Vu1Program, kProgramCount> GetVu1ProgramTable()
{
    return GetSection().GetPrograms();
}

const Qword* InstallMicrocode()
{
    SetMicroprograms(GetSection().GetFunctions());
    return GetSection().GetKernelChain();
}

}  // namespace host
