#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "effects/modules/EffectAttribute.h"
#include "game/Namespace.h"

#include <type_traits>

// A module describes its attributes once, in a `Describe(self, bind)` that lists each attribute's
// key, description and default with the field that holds it: both the export and the import walk
// that list, in its order.

namespace game {

/// How an attribute's value in a file relates to the module's field: the file has degrees where
/// the module keeps radians, per cent where it keeps fractions, and so on.
struct AttributeScale {
    float toAttribute;
    float fromAttribute;
};

inline constexpr AttributeScale kDegrees{57.295776f, 0.017453294f};
inline constexpr AttributeScale kPercent{100.0f, 0.01f};
/// Colour channels of 0 to 255 in the file, 0 to 1 in the module.
inline constexpr AttributeScale kColourByte{255.0f, 0.003921569f};
/// A whole length in the file, half of it in the module.
inline constexpr AttributeScale kHalved{2.0f, 0.5f};

/// Marks a vector field that holds a point (w = 1) rather than a direction (w = 0).
struct PointField {};
inline constexpr PointField kPoint;

/// Fills a module's attribute list from its fields.
class AttributeExporter {
public:
    explicit AttributeExporter(Array<EffectAttribute>& attributes) : m_attributes(attributes)
    {
        m_attributes.Clear();
    }

    template <class T>
    void operator()(const char* key, const char* description, const T& fallback, const T& field)
    {
        m_attributes.EmplaceBack(key, description, fallback, field);
    }
    /// An enumeration with an int attribute.
    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* key, const char* description, int32_t fallback, const E& field)
    {
        m_attributes.EmplaceBack(key, description, fallback, static_cast<int32_t>(field));
    }
    /// A vector field with a three-float attribute.
    void operator()(const char* key, const char* description, const Float3& fallback,
                    const Vec4& field);
    void operator()(const char* key, const char* description, const Float3& fallback,
                    const Vec4& field, PointField);
    /// A colour field with a four-float attribute.
    void operator()(const char* key, const char* description, const Float4& fallback,
                    const Vec4& field);
    void operator()(const char* key, const char* description, float fallback, const float& field,
                    AttributeScale scale);
    void operator()(const char* key, const char* description, const Float2& fallback,
                    const Float2& field, AttributeScale scale);
    void operator()(const char* key, const char* description, const Float4& fallback,
                    const Vec4& field, AttributeScale scale);

private:
    Array<EffectAttribute>& m_attributes;
};

/// Takes the values of a module's attribute list back into its fields, in the order of export.
class AttributeImporter {
public:
    explicit AttributeImporter(const Array<EffectAttribute>& attributes) : m_attributes(attributes)
    {
    }

    template <class T>
    void operator()(const char*, const char*, const T&, T& field)
    {
        field = Next().Get<T>();
    }
    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char*, const char*, int32_t, E& field)
    {
        field = static_cast<E>(Next().Get<int32_t>());
    }
    void operator()(const char*, const char*, const Float3&, Vec4& field);
    void operator()(const char*, const char*, const Float3&, Vec4& field, PointField);
    void operator()(const char*, const char*, const Float4&, Vec4& field);
    void operator()(const char*, const char*, float, float& field, AttributeScale scale);
    void operator()(const char*, const char*, const Float2&, Float2& field, AttributeScale scale);
    void operator()(const char*, const char*, const Float4&, Vec4& field, AttributeScale scale);

private:
    const EffectAttribute& Next() { return m_attributes[m_next++]; }

    const Array<EffectAttribute>& m_attributes;
    uint32_t m_next = 0;
};

}  // namespace game
