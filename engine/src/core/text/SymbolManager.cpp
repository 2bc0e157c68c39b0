/*
 * Interns texts in a hash table whose chains link 16-bit entry indices. A lookup walks its
 * bucket's chain and, on a miss, puts a recycled or new entry at the head. An entry that loses its
 * last reference leaves the chain and joins the free list through the same next field. Symbol
 * reads the entries directly, so the array may only move in ReserveEntries, which passes on the
 * new address.
 */
#include "core/text/SymbolManager.h"

#include "core/log/Log.h"

#include <cstdlib>

namespace qelSys {

namespace {

const char* CopyText(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    void* copy = AllocOrStop(AllocatorForSize(size), size, AllocKind::Symbol);
    return static_cast<const char*>(std::memcpy(copy, text, size));
}

/// Texts outside the heap are literals, which are not the manager's to free.
bool IsCopy(const char* text)
{
    return GetDefaultAllocator().Contains(text);
}

void FreeIfCopy(const char* text)
{
    if (IsCopy(text)) {
        // The size is measured again to find the allocator that CopyText chose, so a copy must
        // keep its length while interned.
        AllocatorForSize(std::strlen(text) + 1).Free(const_cast<char*>(text));
    }
}

}  // namespace

void SymbolManager::Create()
{
    if (!s_instance) {
        s_instance = new (AllocKind::Symbol) SymbolManager;
    }
    s_instance->AddRef();
}

uint32_t SymbolManager::Destroy()
{
    SymbolManager* manager = s_instance;
    if (!manager) {
        return 0;
    }
    if (manager->GetRefCount() == 1) {
        if (const uint32_t live = manager->CountLive(); live != 0) {
            return live;
        }
        s_instance = nullptr;
    }
    manager->Release();
    return 0;
}

SymbolManager& SymbolManager::Get()
{
    // The second test is for a static's destructor that interns after the exit handler has run.
    static bool held = false;
    if (!held || !s_instance) [[unlikely]] {
        held = true;
        Create();
        std::atexit([] { Destroy(); });
    }
    return *s_instance;
}

SymbolManager::SymbolManager()
{
    m_buckets.fill(kEnd);
    ReserveEntries(kInitialCapacity);
    // The empty text goes in first and so gets index 0. Symbols do not count references to index
    // 0, so this one keeps the entry.
    m_entries[FindOrAdd("", true)].refCount = 1;
}

SymbolManager::~SymbolManager()
{
    FreeEntry(0);
    Symbol::s_entries = nullptr;
}

uint32_t SymbolManager::Hash(const char* text)
{
    constexpr uint32_t kRadix = 64;
    uint32_t hash = 0;
    for (; *text != '\0'; ++text) {
        // For "ab" the hash goes from 97 to 97 * 64 + 98 = 6306.
        hash = (hash * kRadix + static_cast<int8_t>(*text)) % kBucketCount;
    }
    return hash;
}

uint16_t SymbolManager::FindOrAdd(const char* text, bool copy)
{
    const uint32_t bucket = Hash(text);
    for (uint16_t index = m_buckets[bucket]; index != kEnd; index = m_entries[index].next) {
        SymbolEntry& entry = m_entries[index];
        if (std::strcmp(entry.text, text) != 0) {
            continue;
        }
        // A literal replaces an equal heap copy, which is then freed; pointers that GetText gave
        // to that copy end here.
        if (!copy && entry.text != text && IsCopy(entry.text)) {
            FreeIfCopy(std::exchange(entry.text, text));
        }
        return index;
    }
    return Insert(text, bucket, copy);
}

uint16_t SymbolManager::Insert(const char* text, uint32_t bucket, bool copy)
{
    const uint16_t index = TakeEntry();
    if (index == kEnd) {
        LogError("Too many symbols");
        return 0;
    }
    m_entries[index] = {.text = copy ? CopyText(text) : text, .next = m_buckets[bucket]};
    m_buckets[bucket] = index;
    return index;
}

uint16_t SymbolManager::TakeEntry()
{
    if (m_freeHead != kEnd) {
        return std::exchange(m_freeHead, m_entries[m_freeHead].next);
    }
    const uint32_t count = m_entries.GetCount();
    if (count == kMaxEntries) {
        return kEnd;
    }
    if (count == m_entries.GetCapacity()) {
        // Capacities run 16384, 20480 and so on; after 61440 the next would be 65536 and is cut to
        // 65534, which keeps every index below kEnd.
        ReserveEntries(std::min(count + kCapacityStep, kMaxEntries));
    }
    m_entries.EmplaceBack();
    return static_cast<uint16_t>(count);
}

void SymbolManager::ReserveEntries(uint32_t capacity)
{
    m_entries.Reserve(capacity);
    Symbol::s_entries = m_entries.GetData();
}

void SymbolManager::FreeEntry(uint16_t index)
{
    SymbolEntry& entry = m_entries[index];
    // The bucket comes from the text, so unlinking has to precede freeing it. Following the links
    // themselves lets the chain's head need no special case.
    uint16_t* link = &m_buckets[Hash(entry.text)];
    while (*link != index) {
        link = &m_entries[*link].next;
    }
    *link = entry.next;

    FreeIfCopy(entry.text);
    // Clearing the text also marks the entry as free for CountLive.
    entry = {.next = m_freeHead};
    m_freeHead = index;
}

uint32_t SymbolManager::CountLive() const
{
    const auto isLive = [](const SymbolEntry& entry) { return entry.text != nullptr; };
    return static_cast<uint32_t>(std::count_if(m_entries.begin() + 1, m_entries.end(), isLive));
}

}  // namespace qelSys
