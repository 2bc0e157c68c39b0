/*
 * Walks a stream that arrives in blocks as if it were one run of bytes, cut by nested limits. The
 * cursor moves through the block in hand up to `m_end`, and `m_limitRest` counts the bytes of the
 * limit beyond that, so the two together are what remains. `FillBlock` fetches the next block when
 * the cursor meets `m_end`, and `ReleaseBlock` hands the unread part back. Limits must be popped
 * in the reverse order of pushing, since each stack entry holds just the parent's surplus.
 */
#include "files/resource/ResourceInput.h"

#include "core/text/SymbolTable.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace qelResource {

static_assert(std::endian::native == std::endian::little);

ResourceInput::ResourceInput(uint32_t totalLength)
    : m_limitRest(totalLength),
      m_limitStack(AllocKind::QelSys),
      m_symbolTable(&SymbolTable::GetDefault())
{
}

ResourceInput::~ResourceInput()
{
    // Goes through the setter because that deletes a table the input owns.
    SetSymbolTableRef(nullptr);
}

uint32_t ResourceInput::GetAvailable()
{
    if (m_limitRest == 0) {
        return GetBlockRest();
    }
    // The source still counts the part of the block that has been read.
    const uint32_t arrived = std::max(Arrived(), m_blockLength);
    // `Arrived` may have called `BreakSource`, so `GetRemaining` has to be asked after it.
    return std::min(arrived - GetBlockOffset(), GetRemaining());
}

bool ResourceInput::IsBuffered(uint32_t size)
{
    const uint32_t available = GetAvailable();  // May break the source, and so cut the limit.
    return available >= std::min(size, GetRemaining());
}

uint32_t ResourceInput::CheckCount(uint32_t count, uint32_t itemSize)
{
    assert(itemSize > 0);
    // The product is taken in 64 bits: 0x40000000 items of 4 bytes would wrap to 0 in 32 bits and
    // pass.
    return Require(uint64_t{count} * itemSize <= GetRemaining()) ? count : 0;
}

void ResourceInput::PushLimit(uint32_t size)
{
    const uint32_t remaining = GetRemaining();
    if (size > remaining) {
        ReportDamage("a size that runs past its enclosing chunk, which cuts it");
    }
    size = std::min(size, remaining);
    // With 100 bytes remaining, a limit of 30 stores 70 here, and `PopLimit` restores those 70
    // once the 30 are skipped.
    m_limitStack.PushBack(remaining - size);
    SetRemaining(size);
}

void ResourceInput::PushChunk(const ChunkHeader& header)
{
    const auto size = static_cast<uint32_t>(header.PayloadSize());
    // A negative payload size has become a huge unsigned one, so this check catches it too. The
    // limit is pushed even then, which keeps pushes and pops paired.
    Require(size <= GetRemaining());
    PushLimit(size);
}

ChunkHeader ResourceInput::EnterChunk()
{
    ChunkHeader header;
    header.Read(*this);
    PushChunk(header);
    return header;
}

int ResourceInput::PopLimit()
{
    if (m_limitStack.IsEmpty()) {
        return 0;
    }
    Skip(GetRemaining());
    SetRemaining(m_limitStack.Back());
    m_limitStack.PopBack();
    return GetLimitDepth();
}

int ResourceInput::GetLimitDepth() const
{
    return static_cast<int>(m_limitStack.GetCount());
}

uint32_t ResourceInput::Skip(uint32_t size)
{
    if (size <= GetBlockRest()) {
        m_cursor += size;
        return size;
    }
    // Releasing adds the block's unread rest to `m_limitRest`, so the minimum below is taken over
    // the whole limit.
    ReleaseBlock();
    const uint32_t skipped = std::min(size, m_limitRest);
    m_blockPosition += skipped;
    m_limitRest -= skipped;
    Consume(skipped);
    Require(skipped == size);
    return skipped;
}

void ResourceInput::Align(uint32_t alignment)
{
    assert(std::has_single_bit(alignment));
    // At position 13 with alignment 4 this skips 3 bytes. The cut to the remaining bytes lets a
    // limit end inside the padding without failing the input.
    Skip(std::min(-GetPosition() & (alignment - 1), GetRemaining()));
}

uint32_t ResourceInput::Read(void* destination, uint32_t size)
{
    uint32_t copied = 0;
    while (copied < size && FillBlock()) {
        const uint32_t piece = std::min(size - copied, GetBlockRest());
        std::memcpy(static_cast<uint8_t*>(destination) + copied, m_cursor, piece);
        m_cursor += piece;
        copied += piece;
    }
    Require(copied == size);
    return copied;
}

float ResourceInput::FloatFromBits(uint32_t bits)
{
    const auto value = std::bit_cast<float>(bits);
    return std::isfinite(value) ? value : std::copysign(FLT_MAX, value);
}

void ResourceInput::ReadFloats(std::span<float> out)
{
    for (float& value : out) {
        value = ReadFloat();
    }
}

String ResourceInput::ReadDelimited(char delimiter)
{
    String text;
    ReadUntil(delimiter, text);
    return text;
}

String ResourceInput::ReadString()
{
    String text;
    Require(ReadUntil('\0', text));
    return text;
}

bool ResourceInput::ReadUntil(char delimiter, String& text)
{
    while (FillBlock()) {
        const std::string_view stretch(reinterpret_cast<const char*>(m_cursor), GetBlockRest());
        const std::string_view piece = stretch.substr(0, stretch.find(delimiter));
        text.Append(piece.data(), static_cast<uint32_t>(piece.size()));
        m_cursor += piece.size();
        // The piece stops short of `m_end` just when the delimiter was found; otherwise the text
        // goes on in the next block.
        if (m_cursor != m_end) {
            ++m_cursor;
            return true;
        }
    }
    return false;
}

Symbol ResourceInput::ToSymbol(int32_t index, uint32_t indexSize)
{
    if (static_cast<uint32_t>(index) >= m_symbolTable->GetCount()) {
        ReportDamage("a symbol index past its table, read as no name", GetPosition() - indexSize);
    }
    return m_symbolTable->Get(index);
}

void ResourceInput::ReportDamage(const char* what, std::optional<uint32_t> offset)
{
    if (m_damageListener && !m_failed) {
        m_damageListener->OnDamage(what, offset.value_or(GetPosition()));
    }
}

void ResourceInput::SetSymbolTable(const SymbolTable* table, bool owned)
{
    // Setting the same table again must not delete it; that changes only who owns it.
    if (m_ownsSymbolTable && m_symbolTable != table) {
        delete m_symbolTable;
    }
    m_symbolTable = table ? table : &SymbolTable::GetDefault();
    m_ownsSymbolTable = table && owned;
}

void ResourceInput::BreakSource()
{
    m_sourceBroken = true;
    m_failed = true;
    m_limitRest = 0;
}

void ResourceInput::SetRemaining(uint32_t size)
{
    // Measured to the block's true end, not to `m_end`, which a limit may have pulled in. With 48
    // unread bytes in the block, a size of 20 leaves no rest and a size of 100 leaves 52.
    const uint32_t inBlock = std::min(size, m_blockLength - GetBlockOffset());
    m_end = m_cursor + inBlock;
    m_limitRest = m_sourceBroken ? 0 : size - inBlock;
}

bool ResourceInput::FillBlock()
{
    if (m_cursor == m_end && m_limitRest > 0) {
        NextBlock();
    }
    return m_cursor != m_end;
}

void ResourceInput::NextBlock()
{
    ReleaseBlock();
    const uint8_t* block = nullptr;
    const uint32_t length = GetBlock(block);
    if (length == 0) {
        BreakSource();
        return;
    }
    m_block = m_cursor = block;
    m_blockLength = length;
    SetRemaining(m_limitRest);
}

/// The unread rest of the block goes back to the source, which will hand it out again.
void ResourceInput::ReleaseBlock()
{
    if (m_blockLength == 0) {
        return;
    }
    // Taken before the pointers are cleared, as both the position and `Consume` need it.
    const uint32_t used = GetBlockOffset();
    m_blockPosition += used;
    m_limitRest += GetBlockRest();
    m_block = m_cursor = m_end = nullptr;
    m_blockLength = 0;
    Consume(used);
}

ChunkScope::~ChunkScope()
{
    while (m_input.GetLimitDepth() > m_outerDepth) {
        m_input.PopLimit();
    }
}

}  // namespace qelResource
