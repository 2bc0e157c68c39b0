#pragma once

#include "core/containers/Array.h"
#include "core/object/WeakPtr.h"
#include "render/RenderTypes.h"
#include "scene/CreatureHandle.h"
#include "scene/components/CreatureComponent.h"

#include <array>
#include <optional>

namespace qelRender {
class Pixmap;
class RenderObject;
}  // namespace qelRender

namespace qelScene {

class CellLight;
class RenderedShadowTexture;
class Shadow;

/// A creature's shadow, of either sort.
class ShadowComponent : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Shadow;

    /// At the end of the creature's update.
    virtual void Update(Creature& creature, float dt) = 0;
    /// After the creature's model has been drawn.
    virtual void Draw(Creature& creature) = 0;

    virtual RenderedShadowTexture* AsRendered() { return nullptr; }
};

/// A textured quad on the ground below the creature, which shrinks as that rises.
class GroundTextureShadow final : public ShadowComponent {
public:
    /// The height at which it has shrunk to nothing.
    static constexpr float kMaxHeight = 120;

    GroundTextureShadow(RefPtr<Pixmap> texture, float width, float length);

    void Update(Creature& creature, float dt) override;
    void Draw(Creature& creature) override;

    /// Whether there is ground to lie on.
    bool IsValid() const { return m_valid; }
    const std::array<PrimitiveVertex, 4>& GetCorners() const { return m_corners; }

private:
    void PlaceCorners(const Vec4& ground, const Vec4& normal);

    RefPtr<Pixmap> m_texture;
    float m_width;
    float m_length;
    float m_lastHeading = 0;
    std::optional<Vec4> m_lastPosition;
    std::array<PrimitiveVertex, 4> m_corners{};
    bool m_valid = false;
};

/// The shadow that the models of one or more creatures throw onto the cells.
class RenderedShadowTexture final : public ShadowComponent {
public:
    static constexpr int32_t kTextureSize = 256;

    /// Where the light stands. With neither switch, that is `offset` from the creature.
    struct LightSource {
        bool followLight = false;  ///< It is where the creature's main light is.
        bool keepAbove = true;  ///< The same, but `offset.z` up and at most `offset.x` to the side.
        Vec4 offset{100, 0, 200, 0};
    };

    ~RenderedShadowTexture() override;

    /// At the level of detail that it has at this distance. A caster that dies casts no more.
    void AddCaster(Creature& caster, float distance);
    /// There is no shadow until this has been called for the present casters.
    void Build();

    // These two count only once it is built.
    void SetFalloff(float falloff);
    void SetDarkness(float darkness);
    void SetLightSource(const LightSource& source) { m_source = source; }

    void Update(Creature& creature, float dt) override;
    void Draw(Creature& creature) override;
    RenderedShadowTexture* AsRendered() override { return this; }

    const Shadow* GetShadow() const { return m_shadow; }

private:
    struct Caster {
        RenderObject* GetRenderObject() const;

        WeakPtr<Creature> creature;
        int level;
    };

    void Unbuild();
    void PoseCaster(int index, Creature& owner);
    void MoveLight(const Creature& creature);
    Vec4 GetLightTarget(const CellLight& light, const Vec4& position) const;

    Shadow* m_shadow = nullptr;
    Array<Caster> m_casters{AllocKind::Creature};
    LightSource m_source;
    WeakPtr<CellLight> m_followedLight;
    float m_timeSinceChange = 1;
    Vec4 m_lightPosition = kOrigin;
};

}  // namespace qelScene
