#pragma once

#include "core/containers/Array.h"
#include "scene/CreatureHandle.h"
#include "scene/components/CreatureComponent.h"

namespace qelScene {

/// Draws other frames of some of the model's textures over it, with an alpha that changes in time.
class TextureBlendComponent final : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::TextureBlend;

    struct Layer {
        int32_t track;
        int32_t frame;  ///< Counted from 1.
    };

    /// Without a duration it stays at the start alpha for good.
    TextureBlendComponent(Array<Layer> layers, float duration, float startAlpha, float endAlpha);

    /// Destroys the component when its time is over.
    void Update(Creature& creature, float dt);
    void Draw(Creature& creature) const;

    float GetAlpha() const;

private:
    Array<Layer> m_layers;
    float m_startAlpha;
    float m_endAlpha;
    float m_duration;
    float m_elapsed = 0;
};

}  // namespace qelScene
