#pragma once

#include "core/containers/Array.h"
#include "render/RenderTypes.h"

namespace qelScene {

/// The projected shadow of some render objects. In each frame in which they are drawn, their owner
/// fills the matrices, calls `Update` and marks the shadow as drawn.
class Shadow {
public:
    static constexpr float kDefaultFalloff = 500;

    /// The parts are not owned. The size is that of the shadow's texture.
    Shadow(std::span<RenderObject* const> parts, int32_t width, int32_t height);

    int GetPartCount() const { return static_cast<int>(m_parts.GetCount()); }
    RenderObject* GetPart(int part) const { return m_parts[part].object; }
    /// For a part whose render object has been replaced. Null casts nothing.
    void SetPart(int part, RenderObject* object);
    /// A world matrix for each bone of the part, and at least one, which also places its bounds.
    std::span<Mat44> GetMatrices(int part) { return m_parts[part].matrices; }

    /// The distance from the light at which the shadow has faded out.
    void SetFalloff(float falloff) { m_params.volume.falloff = falloff; }
    void SetDarkness(float darkness) { m_params.darkness = darkness; }
    bool IsDrawn() const { return m_drawn; }
    void SetDrawn(bool drawn) { m_drawn = drawn; }

    /// Places the quad through which the light shines so that it covers the parts.
    void Update(const Vec4& lightPosition);
    const ShadowParams& GetParams() const { return m_params; }

private:
    struct Part {
        RenderObject* object = nullptr;
        Array<Mat44> matrices;
    };

    void CollectCasters();

    Array<Part> m_parts;
    Array<ShadowCaster> m_casters;  ///< The parts that have a render object.
    ShadowParams m_params;
    bool m_drawn = false;
};

/// Owns the shadows; a removed one leaves a null slot for the next.
using ShadowList = Array<Shadow*>;

/// The shadows that the cells receive.
ShadowList& GetShadowList();
Shadow* AddShadow(ShadowList& list, std::span<RenderObject* const> parts, int32_t size);
/// Deletes the shadow.
void RemoveShadow(ShadowList& list, Shadow* shadow);
/// Sets the shadow up on the render device, for its receivers to be drawn.
void DrawShadowCall(const Shadow& shadow);

}  // namespace qelScene
