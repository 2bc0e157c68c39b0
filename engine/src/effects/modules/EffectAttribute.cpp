/*
 * Carries one attribute's value between its variant and a keyword table. The type that the variant
 * holds picks the overload of the reader or writer, and so the kind of table entry.
 */
#include "effects/modules/EffectAttribute.h"

#include "core/config/KeywordTable.h"

#include <algorithm>

namespace qelRender {
namespace {

/// Each call leaves the value alone unless the table has all of it.
struct Reader {
    void operator()(bool& value) const { table.GetBool(key, value); }
    void operator()(int32_t& value) const { table.GetInt(key, value); }
    void operator()(float& value) const { table.GetFloat(key, value); }
    void operator()(String& value) const { table.GetString(key, value); }
    // Serves Float2, Float3 and Float4 alike. For a Float3, four stored floats give their first
    // three, while two leave the value untouched.
    void operator()(std::span<float> value) const
    {
        if (const auto stored = table.GetFloatArray(key); stored.size() >= value.size()) {
            std::ranges::copy(stored.first(value.size()), value.begin());
        }
    }

    const KeywordTable& table;
    const Symbol& key;
};

struct Writer {
    void operator()(bool value) const { table.SetFlag(key, value); }
    void operator()(int32_t value) const { table.SetInt(key, value); }
    void operator()(float value) const { table.SetFloat(key, value); }
    // A string is stored as a list of one.
    void operator()(const String& value) const { table.SetStrings(key, {&value, 1}); }
    void operator()(std::span<const float> value) const { table.SetFloatArray(key, value); }

    KeywordTable& table;
    const Symbol& key;
};

}  // namespace

void EffectAttribute::Load(const KeywordTable& table, const Symbol& fullKey)
{
    // The default must go in first, since the reader changes nothing when the entry is unusable.
    m_current = m_default;
    std::visit(Reader{table, fullKey}, m_current);
}

void EffectAttribute::Save(KeywordTable& table, const Symbol& fullKey) const
{
    std::visit(Writer{table, fullKey}, m_current);
}

}  // namespace qelRender
