#pragma once

#include "core/Namespaces.h"
#include "platform/graphics/packets/Qword.h"

#include <optional>
#include <span>

namespace qelRender {

/// Checks the DMA chains of a model's block, and turns the offsets of their ref tags into
/// addresses.
class PacketRelocator {
public:
    /// The chains lie in `block`, and their ref tags point into `base`.
    PacketRelocator(std::span<host::Qword> block, std::span<const host::Qword> base)
        : m_block(block), m_base(base)
    {
    }

    /// Takes the chain that starts at this quadword of the block, and returns where the next
    /// starts. Nothing when it leaves the block, or does more than hand data to a microprogram.
    std::optional<size_t> Relocate(size_t position);

private:
    /// A model may send this many quadwords, which bounds the time that it can take.
    static constexpr size_t kMaxTransferred = 1 << 20;

    bool IsSoundTransfer(const host::Qword& tag, std::span<const host::Qword> data);

    std::span<host::Qword> m_block;
    std::span<const host::Qword> m_base;
    size_t m_transferred = 0;
};

}  // namespace qelRender
