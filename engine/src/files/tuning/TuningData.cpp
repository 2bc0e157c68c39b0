#include "files/tuning/TuningData.h"

#include "files/resource/ResourceInput.h"

namespace qelResource {
namespace {

constexpr uint32_t kFixupSize = 2 * sizeof(uint32_t);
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

bool TuningData::Read(ResourceInput& input)
{
    assert(!m_block && m_references.IsEmpty());
    ReadBlock(input);
    ReadFixups(input);
    ReadReferences(input);
    return !input.HasFailed();
}

const char* TuningData::GetText(Ptr32<const char> text) const
{
    const uint32_t room = GetBytesFrom(text.GetWord());
    return room > 0 && std::memchr(text, '\0', room) ? text.Get() : nullptr;
}

void TuningData::ReadBlock(ResourceInput& input)
{
    const uint32_t size = input.ReadCount(1);
    if (size > 0) {
        m_block = static_cast<uint8_t*>(GetDefaultAllocator().Alloc(size, AllocKind::GGCommon));
        if (input.Require(m_block != nullptr)) {
            m_blockSize = input.Read(m_block, size);
        }
    }
}

/// A fixup that does not lie inside the block is skipped.
void TuningData::ReadFixups(ResourceInput& input)
{
    for (uint32_t left = input.ReadCount(kFixupSize); left > 0; --left) {
        const uint32_t offset = input.ReadU32();
        const uint32_t target = input.ReadU32();
        if (size_t{offset} + sizeof(uint32_t) <= m_blockSize && target < m_blockSize) {
            const uint32_t address = AddressToWord(m_block + target);
            std::memcpy(m_block + offset, &address, sizeof(address));
        }
    }
}

void TuningData::ReadReferences(ResourceInput& input)
{
    const uint32_t count = input.ReadCount(kMinReferenceSize);
    m_references.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = input.ReadU32();
        const String name = input.ReadString();
        if (input.HasFailed()) {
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
    return data && data->Read(input) ? data : nullptr;
}

RefPtr<TuningData> WrapTuningBlock(void* block)
{
    return MakeRef<TuningData>(AllocKind::Region, block);
}

}  // namespace qelResource
