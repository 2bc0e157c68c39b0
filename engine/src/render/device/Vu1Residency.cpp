#include "render/device/Vu1Residency.h"

#include "platform/graphics/Vu1.h"
#include "render/device/FrameList.h"

#include <algorithm>

namespace qelRender {

using namespace host;

namespace {

constexpr ProgramSet kLoadablePrograms = (1 << kProgramCount) - 1;
constexpr uint32_t kInstructionsPerQword = 2;

}  // namespace

Qword* Vu1Residency::MakeResident(ProgramSet programs, Qword* next, FrameList& list)
{
    programs &= kLoadablePrograms;
    if ((programs & ~m_resident) == 0) {
        return next;
    }

    const bool overwrites = GetRoomNeeded(programs & ~m_resident) > Vu1::kMicroSize - m_nextAddress;
    if (overwrites) {
        Reset();
    }
    const ProgramSet missing = programs & ~m_resident;
    for (uint32_t i = 0; i < kProgramCount; ++i) {
        if (missing & 1 << i) {
            next = Load(GetVu1ProgramTable()[i], overwrites, next, list);
        }
    }
    // These two take back entry slots of the shadow program.
    if (missing & (Program::kRigid | Program::kSkinned)) {
        m_resident &= ~Program::kShadow;
    }
    m_resident |= programs;
    return next;
}

uint32_t Vu1Residency::GetRoomNeeded(ProgramSet programs) const
{
    constexpr uint32_t kExclusiveUnit = 256;

    uint32_t room = 0;
    for (uint32_t i = 0; i < kProgramCount; ++i) {
        if (programs & 1 << i) {
            const Vu1Program& program = GetVu1ProgramTable()[i];
            room += program.size + program.exclusive * kExclusiveUnit;
        }
    }
    return room;
}

/// Writes a packet that loads the program and points its entry slots at it, and ends in `next`.
Qword* Vu1Residency::Load(const Vu1Program& program, bool overwrites, Qword* next, FrameList& list)
{
    const uint32_t address = std::exchange(m_nextAddress, m_nextAddress + program.size);
    const uint32_t chunkCount = RoundUp(program.size, VifCode::kMaxCount) / VifCode::kMaxCount;
    PacketWriter out(list.Reserve(chunkCount + 1 + program.entries.size()));

    for (uint32_t sent = 0; sent < program.size; sent += VifCode::kMaxCount) {
        const uint32_t count = std::min(program.size - sent, VifCode::kMaxCount);
        out.Tag(DmaTag::Ref((count + 1) / kInstructionsPerQword,
                            program.code + sent / kInstructionsPerQword),
                overwrites ? VifCode::FlushProgram() : VifCode::Nop(),
                VifCode::LoadProgram(count, address + sent));
    }

    out.Tag(DmaTag::Next(program.entries.size(), next));
    for (uint32_t slot = program.entrySlot; const uint32_t entry : program.entries) {
        out.Write(VifCode::Nop(), VifCode::LoadProgram(1, slot),
                  microcode::Branch(slot, address + entry));
        slot += kEntrySlotSize;
    }
    return out.GetStart();
}

}  // namespace qelRender
