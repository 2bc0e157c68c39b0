#pragma once

#include "core/math/Vec4.h"
#include "effects/modules/EffectModule.h"
#include "game/Namespace.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectModule.h"

#include <span>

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

/// Fills a module's attribute list from its fields. A module describes its attributes once, in a
/// `Describe(self, bind)` that both this and `AttributeImporter` walk.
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
    /// A vector field with a three-float attribute.
    void operator()(const char* key, const char* description, const Float3& fallback,
                    const Vec4& field);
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
    void operator()(const char*, const char*, const Float3&, Vec4& field);
    void operator()(const char*, const char*, const Float4&, Vec4& field);
    void operator()(const char*, const char*, float, float& field, AttributeScale scale);
    void operator()(const char*, const char*, const Float2&, Float2& field, AttributeScale scale);
    void operator()(const char*, const char*, const Float4&, Vec4& field, AttributeScale scale);

private:
    const EffectAttribute& Next() { return m_attributes[m_next++]; }

    const Array<EffectAttribute>& m_attributes;
    uint32_t m_next = 0;
};

/// The base of the particle-level modules. A module is the effect type's settings; the particle
/// code calls its non-virtual operations at the places that the particle's life gives them.
///
/// `Module` declares `static void Describe(auto& self, auto& bind)` when it has attributes: one
/// list that export and import both walk. `Data` is what it keeps in each particle.
template <class Module, ParticleModuleId kId, class Data = void>
class ParticleModule : public GameEffectModule<Module, kId, Data> {
public:
    static void Describe(auto&, auto&) {}

    void ExportAttributes(Array<EffectAttribute>& attributes) const override
    {
        AttributeExporter bind(attributes);
        Module::Describe(static_cast<const Module&>(*this), bind);
    }
    void ImportAttributes(const Array<EffectAttribute>& attributes) override
    {
        AttributeImporter bind(attributes);
        Module::Describe(static_cast<Module&>(*this), bind);
    }
};

/// Called while an effect type's modules resolve their resources, by a module whose settings no
/// effect could work with: the type then loads as no effect.
void RejectEffectData();
/// Whether a module has rejected the type being built since the last call.
bool TakeEffectDataRejection();

/// A range of two floats, lowest then highest.
using Range = Float2;

inline float RandomInRange(const Range& range)
{
    return RandomInRange(range[0], range[1]);
}

}  // namespace game
