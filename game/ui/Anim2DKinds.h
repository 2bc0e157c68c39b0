#pragma once

#include "game/ui/Anim2D.h"
#include "game/ui/Render2D.h"

#include <optional>

namespace game {

// The kinds' own fields: the last values they evaluated, and what Apply saved for Restore.

struct AlphaFields {
    float savedAlpha = 1;
    float alpha = 1;
};

struct TranslateFields {
    UITransform::Matrix saved{};
    float dx = 0;
    float dy = 0;
};

struct ScaleFields {
    UITransform::Matrix saved{};
    float sx = 1;
    float sy = 1;
    float originX = 0;
    float originY = 0;
};

struct RotateFields {
    UITransform::Matrix saved{};
    float degrees = 0;
    float originX = 0;
    float originY = 0;
};

/// One of the kinds that drive the 2D drawing state while a part is drawn. They are also the
/// scripts' value types of their names, and their text and stored forms are their initial values.
template <Anim2DKind kKind, class Fields, int32_t kChannels>
class Anim2DOf final : public Anim2D {
public:
    static constexpr int32_t kChannelCount = kChannels;

    Anim2DOf() : Anim2D(kKind) {}
    Anim2DOf(const Anim2DOf& other) : Anim2D(kKind, other), m_fields(other.m_fields) {}
    Anim2DOf& operator=(const Anim2DOf& other)
    {
        if (this != &other) {
            AssignFrom(other);
            m_fields = other.m_fields;
        }
        return *this;
    }

    /// Empty when the text is not complete.
    static std::optional<Anim2DOf> ParseText(const char* text)
    {
        Anim2DOf animation;
        if (!animation.Parse(text, kChannels)) {
            return std::nullopt;
        }
        return animation;
    }
    static Anim2DOf Read(ResourceInput& input)
    {
        Anim2DOf animation;
        animation.Anim2D::Read(input, kChannels);
        return animation;
    }

    void SetOrigin(float x, float y) requires requires(Fields fields) { fields.originX; }
    {
        m_fields.originX = x;
        m_fields.originY = y;
    }

    Fields& GetFields() { return m_fields; }
    const Fields& GetFields() const { return m_fields; }

private:
    Fields m_fields;
};

using AlphaAnim2D = Anim2DOf<Anim2DKind::Alpha, AlphaFields, 1>;
using TranslateXYAnim2D = Anim2DOf<Anim2DKind::TranslateXY, TranslateFields, 2>;
using ScaleXYAnim2D = Anim2DOf<Anim2DKind::ScaleXY, ScaleFields, 2>;
using RotateXYAnim2D = Anim2DOf<Anim2DKind::RotateXY, RotateFields, 1>;
using TranslateUVAnim2D = Anim2DOf<Anim2DKind::TranslateUV, TranslateFields, 2>;
using ScaleUVAnim2D = Anim2DOf<Anim2DKind::ScaleUV, ScaleFields, 2>;
using RotateUVAnim2D = Anim2DOf<Anim2DKind::RotateUV, RotateFields, 1>;

/// The first channel of an evaluation; the alpha that Apply uses is left alone.
float AlphaValue(AlphaAnim2D& animation);

}  // namespace game
