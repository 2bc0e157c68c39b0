#include "files/tuning/TuningData.h"

#include "files/resource/ResourceInput.h"

namespace qelResource {
namespace {

/// A kind and the terminator of a name.
constexpr uint32_t kMinReferenceSize = sizeof(uint32_t) + 1;

constinit TuningReferenceLookup s_lookups[static_cast<size_t>(TuningReference::Pixmap) + 1] = {};

RefPtr<RefCounted> FindReference(uint32_t kind, const String& name)
{
    return kind < std::size(s_lookups) && s_lookups[kind] ? s_lookups[kind](name) : nullptr;
}

}  // namespace

void SetTuningReferenceLookup(TuningReference kind, TuningReferenceLookup lookup)
{
    s_lookups[static_cast<size_t>(kind)] = lookup;
}

TuningData::~TuningData()
{
    GetDefaultAllocator().Free(m_block);
}

void TuningData::Read(ResourceInput& input)
{
    assert(!m_block && m_references.IsEmpty());
    const bool wasSound = !input.HasFailed();
    ReadBlock(input);
    ReadFixups(input);
    ReadReferences(input);
    // What the payload cut short has been left out, and the reader may go on after it.
    if (wasSound && input.HasFailed()) {
        input.ClearFailure();
        input.ReportDamage("tuning data that the payload cuts short, whose rest is left out");
    }
}

const char* TuningData::GetText(Ptr32<const char> text) const
{
    const uint32_t room = GetBytesFrom(text.GetWord());
    return room > 0 && std::memchr(text, '\0', room) ? text.Get() : nullptr;
}

/// A size beyond the payload takes what the payload still holds.
void TuningData::ReadBlock(ResourceInput& input)
{
    const uint32_t claimed = input.ReadU32();
    const uint32_t size = std::min(claimed, input.GetRemaining());
    if (size < claimed) {
        input.ReportDamage("a block that runs past its payload, which is cut",
                           input.GetPosition() - sizeof(claimed));
    }
    if (size == 0) {
        return;
    }
    m_block = static_cast<uint8_t*>(GetDefaultAllocator().Alloc(size, AllocKind::GGCommon));
    if (m_block) {
        m_blockSize = input.Read(m_block, size);
    } else {
        input.Skip(size);
    }
}

/// A fixup that does not lie inside the block is skipped, and so is one that the payload cuts
/// short, with all that would follow it.
void TuningData::ReadFixups(ResourceInput& input)
{
    const bool wasSound = !input.HasFailed();
    for (uint32_t left = input.ReadU32(); left > 0 && input.GetRemaining() > 0; --left) {
        const uint32_t offset = input.ReadU32();
        const uint32_t target = input.ReadU32();
        if (wasSound && input.HasFailed()) {
            return;
        }
        if (size_t{offset} + sizeof(uint32_t) <= m_blockSize && target < m_blockSize) {
            const uint32_t address = AddressToWord(m_block + target);
            std::memcpy(m_block + offset, &address, sizeof(address));
        } else {
            input.ReportDamage("a fixup outside its block, which is skipped",
                               input.GetPosition() - 2 * sizeof(uint32_t));
        }
    }
}

/// A reference that the payload cuts short is left out, as one that is not found is.
void TuningData::ReadReferences(ResourceInput& input)
{
    const bool wasSound = !input.HasFailed();
    uint32_t left = input.ReadU32();
    m_references.Reserve(std::min(left, input.GetRemaining() / kMinReferenceSize));
    for (; left > 0 && input.GetRemaining() > 0; --left) {
        const uint32_t kind = input.ReadU32();
        const String name = input.ReadString();
        if (wasSound && input.HasFailed()) {
            return;
        }
        if (RefPtr<RefCounted> resource = FindReference(kind, name)) {
            m_references.PushBack(std::move(resource));
        }
    }
}

uint32_t TuningData::GetBytesFrom(uint32_t address) const
{
    const uint32_t offset = address - AddressToWord(m_block);
    return offset < m_blockSize ? m_blockSize - offset : 0;
}

RefPtr<TuningData> ReadPropertyBlock(ResourceInput& input)
{
    RefPtr<TuningData> data = MakeRef<TuningData>(AllocKind::Region);
    if (data) {
        data->Read(input);
    }
    return data;
}

RefPtr<TuningData> WrapTuningBlock(void* block)
{
    return MakeRef<TuningData>(AllocKind::Region, block);
}

}  // namespace qelResource
