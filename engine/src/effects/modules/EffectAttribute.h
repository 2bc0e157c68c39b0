#pragma once

#include "core/text/Symbol.h"

#include <array>
#include <variant>

namespace qelSys {
class KeywordTable;
}

namespace qelRender {

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;

/// One setting of a module, on its way from a keyword table to the module's fields or back.
class EffectAttribute {
public:
    enum class Type : int32_t { Bool, Int, Float, Text, Float2, Float3, Float4 };
    /// In the order of `Type`.
    using Value = std::variant<bool, int32_t, float, String, Float2, Float3, Float4>;

    EffectAttribute() = default;
    /// The attribute has the type of `current`.
    template <class T>
    EffectAttribute(const char* key, const char* description,
                    const std::type_identity_t<T>& defaultValue, const T& current)
        : m_key(key), m_description(description), m_default(defaultValue), m_current(current)
    {
    }

    Type GetType() const { return static_cast<Type>(m_current.index()); }
    /// Within its module.
    const String& GetKey() const { return m_key; }
    const String& GetDescription() const { return m_description; }
    const Value& GetDefault() const { return m_default; }

    /// The current value, which must be a `T`.
    template <class T>
    const T& Get() const
    {
        assert(std::holds_alternative<T>(m_current));
        return *std::get_if<T>(&m_current);
    }

    /// An entry that is missing, of another type or too short gives the whole default.
    void Load(const KeywordTable& table, const Symbol& fullKey);
    void Save(KeywordTable& table, const Symbol& fullKey) const;

private:
    String m_key;
    String m_description;
    Value m_default;
    Value m_current;
};

}  // namespace qelRender
