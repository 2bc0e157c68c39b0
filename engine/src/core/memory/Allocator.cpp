/*
 * Links each allocator into one global list as it is constructed and takes it out as it is
 * destroyed, and gives subclasses default checks. The leak check drives the subclass's own block
 * walk, so it needs the complete object, not one whose derived part is already destroyed. The dump
 * formats a block into a single static line that all calls share.
 */
#include "core/memory/Allocator.h"

namespace qelSys {

Allocator::Allocator(const char* name) : m_name(name)
{
    AllocatorList::RegisterAllocator(*this);
}

Allocator::~Allocator()
{
    AllocatorList::UnregisterAllocator(*this);
}

bool Allocator::CheckBlock(const void*) const
{
    return true;
}

bool Allocator::CheckAll() const
{
    return true;
}

bool Allocator::CheckLeaks() const
{
    if (!CheckAll()) {
        return false;
    }
    bool clean = true;
    for (void* block = NextBlock(nullptr); block; block = NextBlock(block)) {
        HexDumpBlock("Memory leak", BlockUserPtr(block), *this);
        clean = false;
    }
    return clean;
}

void AllocatorList::RegisterAllocator(Allocator& allocator)
{
    // A new allocator becomes the head, so registering takes constant time; the old head, if there
    // is one, must point back to it for unlinking to work.
    allocator.m_previous = nullptr;
    allocator.m_next = s_head;
    if (s_head) {
        s_head->m_previous = &allocator;
    }
    s_head = &allocator;
}

void AllocatorList::UnregisterAllocator(Allocator& allocator)
{
    (allocator.m_previous ? allocator.m_previous->m_next : s_head) = allocator.m_next;
    if (allocator.m_next) {
        allocator.m_next->m_previous = allocator.m_previous;
    }
}

// A block's size includes its rounding, which the sanitizer keeps from everyone else.
[[gnu::no_sanitize_address]] const char* HexDumpBlock(const char*, const void* block,
                                                      const Allocator& allocator)
{
    constexpr uint32_t kShownBytes = 16;
    constexpr uint32_t kFieldWidth = 3;
    constexpr uint32_t kFirstField = 6;
    constexpr uint32_t kFirstCharacter = kFirstField + kShownBytes * kFieldWidth + 3;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    static char s_line[] =
        "    < 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 > \"................\"\n";

    const uint32_t size = allocator.GetBlockSize(block);
    for (uint32_t i = 0; i < kShownBytes; ++i) {
        const bool shown = i < size;
        // Bytes past the block's size are not read: a 4-byte block fills four fields, leaves
        // twelve blank and shows twelve dots.
        const uint8_t byte = shown ? static_cast<const uint8_t*>(block)[i] : 0;
        char* field = &s_line[kFirstField + i * kFieldWidth];
        field[0] = shown ? kDigits[byte / 16] : ' ';
        field[1] = shown ? kDigits[byte % 16] : ' ';
        s_line[kFirstCharacter + i] = byte >= ' ' && byte <= '\x7F' ? static_cast<char>(byte) : '.';
    }
    return s_line;
}

}  // namespace qelSys
