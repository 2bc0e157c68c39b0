#pragma once

#include "platform/graphics/packets/Qword.h"

#include <cstdint>
#include <span>

// The VU1 microcode section: a kernel that stays resident, and six programs that are loaded behind
// it on demand. The code is markers that stand for the functions of this folder.

namespace host {

/// The kernel's instructions. It begins with the entry slots, each a branch into a loaded program.
inline constexpr uint32_t kKernelSize = 574;
inline constexpr uint32_t kEntrySlotSize = 2;

/// The addresses that packets call. A skinned part begins in its first sub-packet and resumes in
/// each of the others. The shadow program takes over the rigid and skinned slots, so that the same
/// packets draw an object, cast its shadow or receive another's.
namespace EntrySlot {
inline constexpr uint32_t kRigid = 0;
inline constexpr uint32_t kBeginSkinned = 2;
inline constexpr uint32_t kResumeSkinned = 4;
inline constexpr uint32_t kAnimatedMaterial = 10;
inline constexpr uint32_t kScreenCopy = 12;
inline constexpr uint32_t kBeginSkinnedScreenCopy = 14;
inline constexpr uint32_t kResumeSkinnedScreenCopy = 16;
inline constexpr uint32_t kAnimatedScreenCopy = 18;
inline constexpr uint32_t kBending = 20;
inline constexpr uint32_t kBeginSkinnedBending = 22;
inline constexpr uint32_t kResumeSkinnedBending = 24;
/// Not a slot: the routine lies in the kernel itself.
inline constexpr uint32_t kSprites = 484;
}  // namespace EntrySlot

/// Bit i stands for program i.
using ProgramSet = uint8_t;

namespace Program {
inline constexpr ProgramSet kRigid = 0x01;
inline constexpr ProgramSet kSkinned = 0x02;
inline constexpr ProgramSet kAnimatedMaterial = 0x04;
inline constexpr ProgramSet kShadow = 0x08;
inline constexpr ProgramSet kScreenCopy = 0x10;
inline constexpr ProgramSet kBending = 0x20;
/// Nothing to load.
inline constexpr ProgramSet kSprites = 0x40;
}  // namespace Program

inline constexpr uint32_t kProgramCount = 6;

struct Vu1Program {
    const Qword* code;  ///< Two instructions to a quadword, and zeros to fill the last.
    uint32_t size;      ///< In instructions.
    /// Counts as this many times 256 instructions more, which keeps other programs out.
    uint8_t exclusive;
    uint16_t entrySlot;                 ///< The first; the others follow it.
    std::span<const uint32_t> entries;  ///< In instructions from the program's start.
};

std::span<const Vu1Program, kProgramCount> GetVu1ProgramTable();

/// Makes the markers known to the vector unit, and returns the VIF1 chain that loads the kernel.
const Qword* InstallMicrocode();

}  // namespace host
