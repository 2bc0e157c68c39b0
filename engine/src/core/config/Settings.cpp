#include "core/config/Settings.h"

namespace qelSys {

namespace {

Settings* g_settings = nullptr;

}  // namespace

void CreateSettings()
{
    assert(!g_settings);
    g_settings = new (AllocKind::QelSys) Settings;
}

void DestroySettings()
{
    delete std::exchange(g_settings, nullptr);
}

Settings& Settings::Get()
{
    assert(g_settings);
    return *g_settings;
}

bool Settings::Exists()
{
    return g_settings != nullptr;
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
