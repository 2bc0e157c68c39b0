#pragma once

#include "core/config/KeywordTable.h"
#include "core/object/Singleton.h"

namespace qelSys {

/// The engine's configuration. A key is looked up among the overrides, then in the base table; an
/// entry of another type than the one asked for counts as missing. The platform object owns it.
class Settings : public Singleton<Settings, AllocKind::QelSys> {
public:
    int32_t GetInt(const Symbol& key, int32_t fallback) const;
    Symbol GetSymbol(const Symbol& key, const Symbol& fallback = kEmptySymbol) const;

    /// Stores the value in the base table, and drops any override.
    void SetInt(const Symbol& key, int32_t value);

    /// Adds keyword text to the base table.
    void LoadText(const String& text);
    /// `LoadText` of a file on the default mount; false, with nothing changed, when it cannot be
    /// read. Part of the files library.
    bool LoadFile(const String& path);

private:
    friend void CreateSettings();
    friend void DestroySettings();
    using Singleton::Create;
    using Singleton::Destroy;

    KeywordTable m_overrides = KeywordTable::Create();
    KeywordTable m_base = KeywordTable::Create();
};

void CreateSettings();
void DestroySettings();

}  // namespace qelSys
