#pragma once

#include "core/Namespaces.h"
#include "platform/graphics/microprograms/Microcode.h"

namespace qelRender {

class FrameList;

/// Which microprograms a frame list will have left in VU1 when it has run up to its present end.
class Vu1Residency {
public:
    void Reset() { *this = {}; }

    /// Sees to it that `programs` are loaded before the chain reaches `next`. Returns where the
    /// chain must go instead: to uploads that end in `next`, or to `next` itself.
    host::Qword* MakeResident(host::ProgramSet programs, host::Qword* next, FrameList& list);

    host::ProgramSet GetResident() const { return m_resident; }

private:
    uint32_t GetRoomNeeded(host::ProgramSet programs) const;
    host::Qword* Load(const host::Vu1Program& program, bool overwrites, host::Qword* next,
                      FrameList& list);

    host::ProgramSet m_resident = 0;
    uint32_t m_nextAddress = host::kKernelSize;
};

}  // namespace qelRender
