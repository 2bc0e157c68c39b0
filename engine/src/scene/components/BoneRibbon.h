#pragma once

#include "core/math/Vec4.h"
#include "core/object/RefPtr.h"
#include "render/RenderTypes.h"
#include "scene/CreatureHandle.h"
#include "scene/components/CreatureComponent.h"

#include <array>
#include <span>

namespace qelRender {
class Pixmap;
}

namespace qelScene {

/// A fading trail between two bones. A creature's first ribbon is its component, and owns the rest.
class BoneRibbon final : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::BoneRibbons;
    static constexpr int kMaxQuads = 8;
    static constexpr float kSamplePeriod = 1.0f / 60;

    /// A quad's corners, from the edge that is newer to the one before it.
    enum Corner { kNewB, kNewA, kOldA, kOldB, kCornerCount };

    BoneRibbon(int boneA, const Vec4& colourA, int boneB, const Vec4& colourB, bool additive,
               float alphaFade);

    /// Puts it after the creature's other ribbons, and returns its identifier.
    static uint32_t Append(Creature& creature, std::unique_ptr<BoneRibbon> ribbon);
    /// Null when the creature has none with this identifier.
    static BoneRibbon* Find(const Creature& creature, uint32_t id);
    /// Destroys that ribbon alone.
    static void Remove(Creature& creature, uint32_t id);

    uint32_t GetId() const { return m_id; }
    BoneRibbon* GetNext() const { return m_next.get(); }

    /// The texture runs from 0 to `u` across the ribbon, and from 0 to `v` along all of it.
    void SetTexture(RefPtr<Pixmap> texture, float u, float v);
    /// The alpha that the trail loses in a second: at 60 it lasts for one sample.
    void SetAlphaFade(float fade) { m_alphaFade = fade; }

    // For this ribbon and those after it.
    void UpdateAll(Creature& creature, float dt);
    void DrawAll() const;

    /// Of the quads that there are so far, the newest first.
    std::span<const PrimitiveVertex> GetVertices() const;

private:
    static constexpr int kNotSampled = -1;

    void Update(Creature& creature, float dt);
    void ShiftQuads();
    void FadeOlderEdges();
    void MapTexture();

    uint32_t m_id;
    int m_boneA;
    int m_boneB;
    uint32_t m_colourA;
    uint32_t m_colourB;
    float m_alphaFade;
    float m_time = kSamplePeriod;
    MaterialFlags m_material;
    int m_quadCount = kNotSampled;
    std::array<PrimitiveVertex, kMaxQuads * kCornerCount> m_vertices{};
    RefPtr<Pixmap> m_texture;
    float m_textureU = 0;
    float m_textureStepV = 0;
    std::unique_ptr<BoneRibbon> m_next;
};

}  // namespace qelScene
