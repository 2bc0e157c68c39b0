#include "core/config/Settings.h"

namespace qelSys {

void CreateSettings()
{
    Settings::Create();
}

void DestroySettings()
{
    Settings::Destroy();
}

int32_t Settings::GetInt(const Symbol& key, int32_t fallback) const
{
    int32_t value = 0;
    return m_overrides.GetInt(key, value) || m_base.GetInt(key, value) ? value : fallback;
}

Symbol Settings::GetSymbol(const Symbol& key, const Symbol& fallback) const
{
    Symbol value;
    return m_overrides.GetSymbol(key, value) || m_base.GetSymbol(key, value) ? value : fallback;
}

void Settings::SetInt(const Symbol& key, int32_t value)
{
    m_overrides.Remove(key);
    m_base.SetInt(key, value);
}

void Settings::LoadText(const String& text)
{
    m_base.LoadText(text);
}

}  // namespace qelSys
