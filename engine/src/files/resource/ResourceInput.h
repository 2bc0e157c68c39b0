#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "core/util/ByteBuffer.h"
#include "files/resource/ChunkHeader.h"

#include <optional>

namespace qelSys {
class SymbolTable;
}

namespace qelResource {

/// Any of the engine's types that has `x`, `y` and `z`.
template <class T>
concept HasXyz = requires(T value)
{
    value.x = value.y = value.z = 0.0f;
};

/// The forward-only reader of all data files: little-endian values at their natural alignment in
/// the stream, inside nested length limits. A subclass supplies the bytes block by block.
///
/// No read leaves the current limit. One that would gives zeros and marks the input as failed, and
/// the mark stays, so a loader reads straight through and asks once, before it publishes anything:
///
///     ChunkScope chunk(input);
///     input.Require(chunk.Is("mesh", kVersion));
///     points.Resize(input.ReadCount(sizeof(float) * 3));
///     for (Vec4& point : points) { input.ReadVector3(point); }
///     root = input.ReadIndex(points.GetCount());
///     if (input.HasFailed()) { return nullptr; }
class ResourceInput {
public:
    ResourceInput(const ResourceInput&) = delete;
    ResourceInput& operator=(const ResourceInput&) = delete;
    virtual ~ResourceInput();

    // Position

    /// From the start of the stream.
    uint32_t GetPosition() const { return m_blockPosition + GetBlockOffset(); }
    /// Bytes left in the current limit.
    uint32_t GetRemaining() const { return GetBlockRest() + m_limitRest; }
    /// The condition for a loop over the rest of a limit: bytes are left, and nothing has failed.
    bool HasMore() const { return !m_failed && GetRemaining() > 0; }
    /// Those of the remaining bytes that can be read without waiting.
    uint32_t GetAvailable();
    /// Whether `size` bytes, or all that remain if they are fewer, can be read without waiting.
    /// A context that blocks on this cannot be kept waiting by a truncated payload.
    bool IsBuffered(uint32_t size = UINT32_MAX);

    // Damage

    bool HasFailed() const { return m_failed; }
    void Fail() { m_failed = true; }
    /// Fails the input unless the condition holds. Returns whether the input is still sound.
    bool Require(bool condition)
    {
        m_failed |= !condition;
        return !m_failed;
    }
    /// Starts afresh, as for the next resource of a stream. A broken source stays failed.
    void ClearFailure() { m_failed = m_sourceBroken; }
    /// Whether the device gave out, as opposed to the data making no sense.
    bool IsSourceBroken() const { return m_sourceBroken; }

    /// Hears of damage that a read survives by its rule, cutting or dropping data without failing
    /// the input: `what` says what was met at `offset`, from the start of the stream.
    class DamageListener {
    public:
        virtual void OnDamage(const char* what, uint32_t offset) = 0;

    protected:
        ~DamageListener() = default;
    };
    /// Not owned; null for none.
    void SetDamageListener(DamageListener* listener) { m_damageListener = listener; }
    /// Tells the listener, if any, of such damage at `offset`, by default the input's position; a
    /// failed input has been told of already.
    void ReportDamage(const char* what, std::optional<uint32_t> offset = std::nullopt);

    /// `count`, if the rest of the limit can hold that many items of at least `itemSize` bytes and
    /// the input is sound. Otherwise fails and gives 0, so the result is always safe to allocate.
    uint32_t CheckCount(uint32_t count, uint32_t itemSize);
    uint32_t ReadCount(uint32_t itemSize) { return CheckCount(ReadU32(), itemSize); }
    uint32_t ReadCount16(uint32_t itemSize) { return CheckCount(ReadU16(), itemSize); }
    /// `index` if it is below `count`. Otherwise fails and gives 0.
    uint32_t CheckIndex(uint32_t index, uint32_t count)
    {
        return Require(index < count) ? index : 0;
    }
    uint32_t ReadIndex(uint32_t count) { return CheckIndex(ReadU32(), count); }

    // Limits

    /// Opens a limit of `size` bytes, cut to what remains of the present one.
    void PushLimit(uint32_t size);
    /// Opens a limit of the chunk's payload. One that has to be cut fails the input.
    void PushChunk(const ChunkHeader& header);
    /// Reads a header and pushes its chunk.
    ChunkHeader EnterChunk();
    /// Skips the rest of the limit, if one is open, and returns how many are still open.
    int PopLimit();
    int GetLimitDepth() const;

    // Reading

    /// Returns the number of bytes skipped; fewer than `size` fail the input.
    uint32_t Skip(uint32_t size);
    /// Skips to a multiple of `alignment`, a power of two, or to the end of the limit.
    void Align(uint32_t alignment);
    /// Returns the number of bytes copied; fewer than `size` fail the input.
    uint32_t Read(void* destination, uint32_t size);

    uint8_t ReadU8() { return ReadAligned<uint8_t>(); }
    uint16_t ReadU16() { return ReadAligned<uint16_t>(); }
    uint32_t ReadU32() { return ReadAligned<uint32_t>(); }
    int16_t ReadS16() { return ReadAligned<int16_t>(); }
    int32_t ReadS32() { return ReadAligned<int32_t>(); }
    float ReadFloat() { return FloatFromBits(ReadU32()); }
    /// The console takes the patterns of infinity and NaN for huge numbers: they give +-FLT_MAX.
    static float FloatFromBits(uint32_t bits);

    void ReadFloats(std::span<float> out);
    void ReadVector3(float* out) { ReadFloats({out, 3}); }
    void ReadVector4(float* out) { ReadFloats({out, 4}); }
    /// Leaves a `w` as it is.
    void ReadVector3(HasXyz auto& out)
    {
        out.x = ReadFloat();
        out.y = ReadFloat();
        out.z = ReadFloat();
    }
    void ReadVector4(HasXyz auto& out)
    {
        ReadVector3(out);
        out.w = ReadFloat();
    }
    void ReadBounds(auto& min, auto& max)
    {
        ReadVector3(min);
        ReadVector3(max);
    }

    /// Up to the delimiter, which is consumed, or up to the end of the limit.
    String ReadDelimited(char delimiter);
    /// Up to a zero. A string that the limit cuts short is returned as read, and fails the input.
    String ReadString();

    /// A 16-bit index into the symbol table. One beyond the table gives the empty symbol, and is
    /// reported as damage.
    Symbol ReadSymbol() { return ToSymbol(ReadU16(), sizeof(uint16_t)); }
    /// The table's symbol at `index`, as `ReadSymbol` gives it, for an index of `indexSize` bytes
    /// that has just been read.
    Symbol ToSymbol(int32_t index, uint32_t indexSize = sizeof(int32_t));
    void ReadSymbolInto(Symbol& out) { out = ReadSymbol(); }

    const SymbolTable& GetSymbolTable() const { return *m_symbolTable; }
    /// An owned table is deleted when it is replaced, or with the input.
    void SetSymbolTable(const SymbolTable* table, bool owned);
    void SetSymbolTableRef(const SymbolTable* table) { SetSymbolTable(table, false); }

    /// The next `size` bytes straight from the source, behind the reader's back: only for an input
    /// from which nothing else is read.
    virtual ByteBuffer ReadInto(uint32_t size) = 0;

protected:
    explicit ResourceInput(uint32_t totalLength);

    /// Points `block` at the source's next bytes and returns their number, waiting for at least
    /// one. Returns 0 if none will ever come, which breaks the source.
    virtual uint32_t GetBlock(const uint8_t*& block) = 0;
    /// The reader is done with the source's next `size` bytes, which need not have arrived yet.
    virtual void Consume(uint32_t size) = 0;
    /// How many bytes the source holds now. One that will get no more calls `BreakSource`.
    virtual uint32_t Arrived() = 0;

    /// Fails the input for good, and ends every limit with the block in hand.
    void BreakSource();

private:
    uint32_t GetBlockOffset() const { return static_cast<uint32_t>(m_cursor - m_block); }
    uint32_t GetBlockRest() const { return static_cast<uint32_t>(m_end - m_cursor); }

    template <class T>
    T ReadAligned()
    {
        T value = 0;
        const uint32_t padding = -GetPosition() & (sizeof(T) - 1);
        if (padding + sizeof(T) <= GetBlockRest()) [[likely]] {
            std::memcpy(&value, m_cursor + padding, sizeof(T));
            m_cursor += padding + sizeof(T);
            return value;
        }
        Align(sizeof(T));
        return Read(&value, sizeof(T)) == sizeof(T) ? value : 0;
    }

    void SetRemaining(uint32_t size);
    /// Makes sure that there is a byte at the cursor; false at the end of the limit.
    bool FillBlock();
    void NextBlock();
    void ReleaseBlock();
    /// Appends to `text`, and returns whether the delimiter was found.
    bool ReadUntil(char delimiter, String& text);

    const uint8_t* m_block = nullptr;
    uint32_t m_blockLength = 0;
    const uint8_t* m_cursor = nullptr;
    const uint8_t* m_end = nullptr;  ///< Of the block or of the limit, whichever comes first.
    uint32_t m_blockPosition = 0;
    uint32_t m_limitRest;          ///< Bytes of the limit beyond `m_end`.
    Array<uint32_t> m_limitStack;  ///< For each open limit, its parent's bytes beyond it.
    const SymbolTable* m_symbolTable;
    DamageListener* m_damageListener = nullptr;
    bool m_ownsSymbolTable = false;
    bool m_failed = false;
    bool m_sourceBroken = false;
};

/// Enters a chunk, and leaves it (with any limits still open inside it) at the end of the scope.
class ChunkScope {
public:
    explicit ChunkScope(ResourceInput& input)
        : m_input(input), m_outerDepth(input.GetLimitDepth()), m_header(input.EnterChunk())
    {
    }
    ChunkScope(const ChunkScope&) = delete;
    ChunkScope& operator=(const ChunkScope&) = delete;
    ~ChunkScope();

    const ChunkHeader& GetHeader() const { return m_header; }
    const ChunkTag& GetTag() const { return m_header.tag; }
    int32_t GetVersion() const { return m_header.version; }
    bool Is(const ChunkTag& tag) const { return m_header.tag == tag; }
    bool Is(const ChunkTag& tag, int32_t version) const
    {
        return Is(tag) && GetVersion() == version;
    }

private:
    ResourceInput& m_input;
    int m_outerDepth;
    ChunkHeader m_header;
};

}  // namespace qelResource
