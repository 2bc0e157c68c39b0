#pragma once

#include "core/config/KeywordTable.h"
#include "core/containers/List.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"

namespace qelResource {

class StringTableManager;

/// A named set of display texts, looked up by key. Its manager knows it for as long as it lives.
class StringTable final : public RefCounted {
public:
    /// The manager may be null.
    StringTable(const KeywordTable& table, const Symbol& name, StringTableManager* manager);
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;
    ~StringTable() override;

    const Symbol& GetName() const { return m_name; }

    /// False, with `out` unchanged, when the table has no such text.
    bool GetString(const Symbol& key, String& out) const { return m_table.GetString(key, out); }

private:
    friend class StringTableManager;

    KeywordTable m_table;
    Symbol m_name;
    StringTableManager* m_manager;
};

/// The loader of "strtable" resources, each of which is one keyword chunk.
class StringTableManager final : public ResourceLoader,
                                 public Singleton<StringTableManager, AllocKind::QelSys> {
public:
    static void Create();
    /// Reports the tables that are still alive, and leaves them to their holders.
    static void Destroy();

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;
    RefCounted* Find(const Symbol& name) override { return FindTable(name); }
    StringTable* FindTable(const Symbol& name) const;

private:
    friend Singleton;
    friend class StringTable;

    StringTableManager() : ResourceLoader("strtable") {}
    ~StringTableManager() override;

    List<StringTable*> m_tables;
};

/// Demand-loads a table: null, and a line in the log, when no stream has brought it.
RefPtr<StringTable> FindStringTable(StringTableManager& manager, const Symbol& name);

}  // namespace qelResource
