/*
 * Copies members between script objects and a block that lists, key by key, which members it
 * holds. `Attach` lays three spans over the block; `Apply` and `Capture` then walk them in
 * opposite directions, each with a `MemberFinder` built for that one call. A key that leads
 * nowhere is skipped and the rest still go through. The spans point into the block itself, so it
 * has to stay in place until `Reset` or the next `Attach`.
 */
#include "script/PersistentData.h"

#include "core/log/Log.h"
#include "core/memory/Stack.h"
#include "script/ScriptObject.h"
#include "script/ScriptPackage.h"

namespace qelScript {
namespace {

using Key = PersistentData::Key;
using Kind = ScriptTypeKind;

// A key's class index has 16 bits, so a larger table could never be reached, whatever count the
// header gives.
constexpr uint32_t kMaxClassCount = 1 << 16;

/// Whether an entry of the block's bools, ints or floats may stand for a member of this kind.
bool Suits(Kind entry, Kind member)
{
    // Char and Enum pass because they are accessed at the same width as Bool and Int. This test
    // keeps a four-byte write off a one-byte member.
    return member == entry || (entry == Kind::Bool && member == Kind::Char) ||
           (entry == Kind::Int && member == Kind::Enum);
}

/// Finds the members that the keys of one package stand for.
class MemberFinder {
public:
    using Warning = void (*)(const ScriptClass& unconstructed);

    MemberFinder(const ScriptPackage& package, uint32_t classCount, Warning warn) : m_warn(warn)
    {
        // If the allocation fails, the table stays empty and `Find` returns null for every key.
        classCount = std::min(classCount, kMaxClassCount);
        if (auto* classes = m_scratch.Alloc<const ScriptClass*>(classCount)) {
            m_classes = {classes, classCount};
        }
        std::ranges::fill(m_classes, nullptr);
        for (const auto& [name, scriptClass] : package.GetClasses()) {
            // Classes whose index lies beyond the header's count are left out, and slots that no
            // class claims stay null.
            if (scriptClass && scriptClass->GetPersistentIndex() < m_classes.size()) {
                m_classes[scriptClass->GetPersistentIndex()] = scriptClass;
            }
        }
    }

    /// Null when there is no such member, or no object that has it.
    template <class T>
    T* Find(Key key, Kind kind) const
    {
        const auto* scriptClass =
            key.classIndex < m_classes.size() ? m_classes[key.classIndex] : nullptr;
        const ScriptObject* object = scriptClass ? scriptClass->GetFirstInstance() : nullptr;
        if (!object) {
            return nullptr;
        }
        // An object can exist without its data, and then there is nothing that an offset could be
        // applied to.
        if (!object->GetData()) {
            m_warn(*scriptClass);
            return nullptr;
        }
        const ScriptMemberDecl* member = FindMember(scriptClass, key);
        return member && Suits(kind, member->GetType().GetKind())
                   ? &object->GetMember<T>(member->GetOffset())
                   : nullptr;
    }

private:
    static const ScriptMemberDecl* FindMember(const ScriptClass* owner, Key key)
    {
        // The member index counts within the declaring class alone. With a depth of 2 and an index
        // of 3, the result is the fourth member of the base's base; a chain that ends sooner gives
        // null.
        for (uint32_t depth = key.baseDepth; owner && depth > 0; --depth) {
            owner = owner->GetBase();
        }
        return owner && key.memberIndex < owner->GetMembers().size()
                   ? &owner->GetMember(key.memberIndex)
                   : nullptr;
    }

    StackScope m_scratch;
    std::span<const ScriptClass*> m_classes;
    Warning m_warn;
};

void WarnCannotLoad(const ScriptClass& scriptClass)
{
    LogPrintf("WARNING: Script '%s' cannot load persistent data, since it is not constructed.\n",
              scriptClass.GetName().display.GetText());
}

void WarnCannotSave(const ScriptClass&)
{
    LogPrintf("WARNING: Script cannot save persistent data, since it is not constructed.\n");
}

}  // namespace

bool PersistentData::Attach(void* block, uint32_t size)
{
    // Comes first so that a block that is refused leaves an empty view instead of the previous
    // block's.
    Reset();
    auto* header = static_cast<Header*>(block);
    if (!header || size < sizeof(Header)) {
        return false;
    }
    // Widened to 64 bits, since the sum of two 32-bit counts could wrap and pass the size check.
    // For 2 bools, 1 int and 1 float the block needs 20 + 8 + 16 = 44 bytes.
    const uint64_t entryCount = uint64_t{header->intCount} + header->floatCount;
    if (sizeof(Header) + header->boolCount * sizeof(Key) + entryCount * sizeof(Entry) > size) {
        return false;
    }
    m_header = header;
    m_bools = {reinterpret_cast<Key*>(header + 1), header->boolCount};
    m_ints = {reinterpret_cast<Entry*>(m_bools.data() + m_bools.size()), header->intCount};
    m_floats = {m_ints.data() + m_ints.size(), header->floatCount};
    return true;
}

void PersistentData::Reset()
{
    m_header = &kEmptyHeader;
    m_bools = {};
    m_ints = m_floats = {};
}

bool PersistentData::Apply(const ScriptPackage& package) const
{
    if (m_header->packageId != package.GetPersistentId()) {
        return false;
    }
    const MemberFinder finder(package, m_header->classCount, WarnCannotLoad);
    for (const Key& key : m_bools) {
        if (auto* member = finder.Find<uint8_t>(key, Kind::Bool)) {
            *member = key.boolValue;
        }
    }
    // Ints and floats share a loop because only their 32 bits are copied, without conversion: 1.0f
    // travels as 0x3F800000.
    for (const auto& [entries, kind] : {std::pair(m_ints, Kind::Int), {m_floats, Kind::Float}}) {
        for (const Entry& entry : entries) {
            if (auto* member = finder.Find<uint32_t>(entry.key, kind)) {
                *member = entry.value;
            }
        }
    }
    return true;
}

bool PersistentData::Capture(const ScriptPackage& package)
{
    if (m_header->packageId != package.GetPersistentId()) {
        return false;
    }
    const MemberFinder finder(package, m_header->classCount, WarnCannotSave);
    for (Key& key : m_bools) {
        if (const auto* member = finder.Find<uint8_t>(key, Kind::Bool)) {
            // The value shares its word with the rest of the key and has a single bit there, so
            // only the member's lowest bit is kept.
            key.boolValue = *member & 1;
        }
    }
    for (const auto& [entries, kind] : {std::pair(m_ints, Kind::Int), {m_floats, Kind::Float}}) {
        for (Entry& entry : entries) {
            if (const auto* member = finder.Find<uint32_t>(entry.key, kind)) {
                entry.value = *member;
            }
        }
    }
    return true;
}

}  // namespace qelScript
