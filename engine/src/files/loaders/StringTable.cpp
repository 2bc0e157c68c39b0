/*
 * Loads string tables and finds them again by name. A table enters itself in its manager's list
 * when constructed and leaves it when destroyed; the list holds plain pointers, so it keeps no
 * table alive. FindStringTable goes through the stream manager, and tuning data reaches it by the
 * lookup that Create installs.
 */
#include "files/loaders/StringTable.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"
#include "files/tuning/TuningData.h"

namespace qelResource {

StringTable::StringTable(const KeywordTable& table, const Symbol& name, StringTableManager* manager)
    : m_table(table), m_name(name), m_manager(manager)
{
    if (m_manager) {
        m_manager->m_tables.push_back(this);
    }
}

StringTable::~StringTable()
{
    if (m_manager) {
        m_manager->m_tables.remove(this);
    }
}

void StringTableManager::Create()
{
    Singleton::Create();
    SetTuningReferenceLookup(TuningReference::StringTable,
                             [](const String& name) -> RefPtr<RefCounted> {
                                 return FindStringTable(Get(), Symbol(name));
                             });
}

void StringTableManager::Destroy()
{
    // The lookup calls Get(), so it has to go before the singleton does.
    SetTuningReferenceLookup(TuningReference::StringTable, nullptr);
    Singleton::Destroy();
}

StringTableManager::~StringTableManager()
{
    for (StringTable* table : m_tables) {
        LogPrintf("StringTableManager::~StringTableManager: StringTable '%s' was not removed.\n",
                  table->GetName().GetText());
        // A table that outlives the manager must not remove itself from a list that is gone.
        table->m_manager = nullptr;
    }
}

RefPtr<RefCounted> StringTableManager::Load(ResourceInput& input, const Symbol& name)
{
    // A name that is already loaded gives the living table, and the input is not read.
    if (StringTable* loaded = FindTable(name)) {
        return loaded;
    }
    KeywordTable texts;
    if (!input.Require(texts.LoadBinary(input))) {
        return nullptr;
    }
    return MakeRef<StringTable>(AllocKind::String, texts, name, this);
}

StringTable* StringTableManager::FindTable(const Symbol& name) const
{
    const auto found = std::ranges::find(m_tables, name, &StringTable::GetName);
    return found == m_tables.end() ? nullptr : *found;
}

RefPtr<StringTable> FindStringTable(StringTableManager& manager, const Symbol& name)
{
    // The cast holds because this manager's Load and Find return nothing but string tables or
    // null.
    return static_cast<StringTable*>(StreamManager::Get().DemandLoad(name, manager));
}

}  // namespace qelResource
