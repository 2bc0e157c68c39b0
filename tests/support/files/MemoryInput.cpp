/*
 * Serves reads from a byte vector while acting out a slow or failing device. Arrival and breakage
 * are both limits counted from the start, and `CountUpTo` applies them against the current
 * position.
 */
#include "tests/support/files/MemoryInput.h"

#include <algorithm>

namespace support {

MemoryInput::MemoryInput(Bytes bytes, std::span<const std::string> symbols)
    : ResourceInput(static_cast<uint32_t>(bytes.size())), m_bytes(std::move(bytes))
{
    for (const std::string& name : symbols) {
        m_symbols.Add(Symbol(name.c_str()));
    }
    SetSymbolTableRef(&m_symbols);
}

ByteBuffer MemoryInput::ReadInto(uint32_t size)
{
    ByteBuffer buffer(std::min(size, CountUpTo(UINT32_MAX)));
    std::copy_n(m_bytes.data() + m_position, buffer.GetSize(), buffer.GetData());
    Consume(buffer.GetSize());
    return buffer;
}

uint32_t MemoryInput::GetBlock(const uint8_t*& block)
{
    if (m_position >= m_arrived) {
        // Waiting brings in everything at once, so a later read does not wait again.
        m_waited = true;
        m_arrived = UINT32_MAX;
    }
    block = m_bytes.data() + m_position;
    return std::min(m_blockSize, CountUpTo(m_arrived));
}

uint32_t MemoryInput::Arrived()
{
    if (m_breakAfter < m_bytes.size() && m_arrived >= m_breakAfter) {
        BreakSource();
    }
    return CountUpTo(m_arrived);
}

uint32_t MemoryInput::CountUpTo(uint32_t end) const
{
    end = std::min({end, m_breakAfter, static_cast<uint32_t>(m_bytes.size())});
    // The position may lie beyond `end`; the subtraction would then wrap.
    return end > m_position ? end - m_position : 0;
}

}  // namespace support
