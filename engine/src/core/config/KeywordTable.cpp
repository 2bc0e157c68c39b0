#include "core/config/KeywordTable.h"

#include "core/config/KeywordEntry.h"
#include "core/math/Vec4.h"

namespace qelSys {

KeywordTable::KeywordTable() = default;
KeywordTable::KeywordTable(const KeywordTable& other) = default;
KeywordTable& KeywordTable::operator=(const KeywordTable& other) = default;
KeywordTable::~KeywordTable() = default;

KeywordTable KeywordTable::Create()
{
    KeywordTable table;
    table.Edit();
    return table;
}

void KeywordTable::Release()
{
    m_rep.Reset();
}

bool KeywordTable::HasBody() const
{
    return static_cast<bool>(m_rep);
}

KeywordTableRep& KeywordTable::Edit()
{
    if (!m_rep) {
        m_rep = MakeRef<KeywordTableRep>(AllocKind::Keyword);
    } else if (m_rep->GetRefCount() > 1) {
        m_rep = MakeRef<KeywordTableRep>(AllocKind::Keyword, *m_rep);
    }
    if (!m_rep) {
        StopOutOfMemory();
    }
    return *m_rep;
}

const KeywordEntry* KeywordTable::Find(const Symbol& key) const
{
    return m_rep ? m_rep->Find(key) : nullptr;
}

template <class T>
std::span<const T> KeywordTable::GetElements(const Symbol& key) const
{
    const KeywordEntry* entry = Find(key);
    return entry ? entry->GetElements<T>() : std::span<const T>();
}

template <class T>
bool KeywordTable::GetElement(const Symbol& key, T& out, int32_t index) const
{
    const std::span<const T> elements = GetElements<T>(key);
    if (index < 0 || index >= std::ssize(elements)) {
        return false;
    }
    out = elements[index];
    return true;
}

bool KeywordTable::GetBool(const Symbol& key, uint8_t& out, int32_t index) const
{
    return GetElement(key, out, index);
}

bool KeywordTable::GetBool(const Symbol& key, bool& out, int32_t index) const
{
    uint8_t byte = 0;
    if (!GetElement(key, byte, index)) {
        return false;
    }
    out = byte != 0;
    return true;
}

bool KeywordTable::GetInt(const Symbol& key, int32_t& out, int32_t index) const
{
    return GetElement(key, out, index);
}

bool KeywordTable::GetFloat(const Symbol& key, float& out, int32_t index) const
{
    return GetElement(key, out, index);
}

bool KeywordTable::GetString(const Symbol& key, String& out, int32_t index) const
{
    Symbol symbol;
    if (!GetElement(key, symbol, index)) {
        return false;
    }
    symbol.ToString(out);
    return true;
}

bool KeywordTable::GetSymbol(const Symbol& key, Symbol& out, int32_t index) const
{
    return GetElement(key, out, index);
}

bool KeywordTable::GetStringList(const Symbol& key, Array<String>& out) const
{
    const KeywordEntry* entry = Find(key);
    if (!entry || entry->GetType() != KeywordType::Symbol) {
        return false;
    }
    out.Clear();
    out.Reserve(entry->GetCount());
    for (const Symbol& symbol : entry->GetElements<Symbol>()) {
        out.EmplaceBack(symbol);
    }
    return true;
}

bool KeywordTable::GetColor(const Symbol& key, Vec4& out) const
{
    constexpr float kScale = 1.0f / 255.0f;
    const std::span<const uint8_t> bytes = GetBoolArray(key);
    if (bytes.size() < 3) {
        return false;
    }
    const float alpha = bytes.size() > 3 ? bytes[3] * kScale : 1.0f;
    out = {bytes[0] * kScale, bytes[1] * kScale, bytes[2] * kScale, alpha};
    return true;
}

bool KeywordTable::IsTrue(const Symbol& key) const
{
    bool value = false;
    return GetBool(key, value) && value;
}

std::span<const uint8_t> KeywordTable::GetBoolArray(const Symbol& key) const
{
    return GetElements<uint8_t>(key);
}

std::span<const int32_t> KeywordTable::GetIntArray(const Symbol& key) const
{
    return GetElements<int32_t>(key);
}

std::span<const float> KeywordTable::GetFloatArray(const Symbol& key) const
{
    return GetElements<float>(key);
}

void KeywordTable::SetBool(const Symbol& key, int32_t value)
{
    const auto byte = static_cast<uint8_t>(value);
    Edit().FindOrAdd(key).Set<uint8_t>({&byte, 1});
}

void KeywordTable::SetInt(const Symbol& key, int32_t value)
{
    Edit().FindOrAdd(key).Set<int32_t>({&value, 1});
}

void KeywordTable::SetFloat(const Symbol& key, float value)
{
    SetFloatArray(key, {&value, 1});
}

void KeywordTable::SetFloatArray(const Symbol& key, std::span<const float> values)
{
    // The values may lie in this table, so they are copied before it changes.
    KeywordEntry entry(key);
    entry.Set(values);
    Edit().Store(std::move(entry));
}

void KeywordTable::SetStrings(const Symbol& key, std::span<const String> values)
{
    KeywordEntry entry;
    std::ranges::transform(values, entry.Reset<Symbol>(key, values.size()).begin(),
                           [](const String& text) { return Symbol(text); });
    Edit().Store(std::move(entry));
}

void KeywordTable::Remove(const Symbol& key)
{
    Edit().Remove(key);
}

bool KeywordTable::LoadText(const String& text)
{
    ParseText(text);
    return true;
}

}  // namespace qelSys
