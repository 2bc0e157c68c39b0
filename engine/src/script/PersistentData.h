#pragma once

#include "core/object/RefCounted.h"

#include <span>

namespace qelScript {

class ScriptPackage;

/// A view on the block of a save game that keeps one package's persistent members. The block says
/// which members those are, and belongs to whoever attached it. Each entry stands for a member of
/// the newest object of a class; entries that name no such member of their type are passed over.
class PersistentData : public RefCounted {
public:
    /// The block starts with this. The bool keys follow, then the int entries, then the floats.
    struct Header {
        uint32_t packageId;
        uint32_t classCount;
        uint32_t boolCount;
        uint32_t intCount;
        uint32_t floatCount;
    };

    struct Key {
        uint32_t classIndex : 16;  ///< The class's persistent index.
        uint32_t boolValue : 1;
        uint32_t baseDepth : 5;  ///< The steps from that class up to the one that has the member.
        uint32_t memberIndex : 10;
    };

    struct Entry {
        Key key;
        uint32_t value;  ///< The bits of an int or float.
    };

    /// The block is aligned to 4. False, with nothing attached, when its entries exceed `size`.
    bool Attach(void* block, uint32_t size);
    /// Without a block it acts as an empty one for the package id 0.
    void Reset();

    const Header& GetHeader() const { return *m_header; }

    /// Writes the block's values into the objects. False when the block is another package's.
    bool Apply(const ScriptPackage& package) const;
    /// Writes the objects' values into the block. False when the block is another package's.
    bool Capture(const ScriptPackage& package);

private:
    static constexpr Header kEmptyHeader{};

    const Header* m_header = &kEmptyHeader;
    std::span<Key> m_bools;
    std::span<Entry> m_ints;
    std::span<Entry> m_floats;
};

static_assert(sizeof(PersistentData::Header) == 20 && sizeof(PersistentData::Entry) == 8);

}  // namespace qelScript
