/*
 * Draws a model a second time with other texture frames, at an alpha that runs from a start to an
 * end value. Creature::UpdateComponents advances the clock, and Creature::DrawSelf asks for this
 * pass after the ordinary one. Both passes share one model instance, so the draw sets colours back
 * to white and its tracks to frame 0 before it returns.
 */
#include "scene/components/TextureBlendComponent.h"

#include "core/math/Colors.h"
#include "scene/Creature.h"

namespace qelScene {

TextureBlendComponent::TextureBlendComponent(Array<Layer> layers, float duration, float startAlpha,
                                             float endAlpha)
    : m_layers(std::move(layers)),
      m_startAlpha(startAlpha),
      m_endAlpha(endAlpha),
      m_duration(duration)
{
}

void TextureBlendComponent::Update(Creature& creature, float dt)
{
    if (m_duration <= 0) {
        return;
    }
    m_elapsed += dt;
    if (m_elapsed > m_duration) {
        // This destroys the object itself, so no member may be touched after it.
        creature.SetComponent<TextureBlendComponent>(nullptr);
    }
}

void TextureBlendComponent::Draw(Creature& creature) const
{
    ModelInst& model = creature.GetModelInst();
    // Tracks without a layer stay at alpha 0 in this pass.
    model.SetTextureColor(RenderObject::kAllTracks, WithW(ColorWhite, 0));
    for (const auto& [track, frame] : m_layers) {
        model.SetTextureFrame(track, frame - 1);
        model.SetTextureColor(track, WithW(ColorWhite, GetAlpha()));
    }

    model.UpdateHierarchy();

    model.SetTextureColor(RenderObject::kAllTracks, ColorWhite);
    for (const Layer& layer : m_layers) {
        model.SetTextureFrame(layer.track, 0);
    }
}

float TextureBlendComponent::GetAlpha() const
{
    return m_duration > 0 ? Lerp(m_startAlpha, m_endAlpha, m_elapsed / m_duration) : m_startAlpha;
}

}  // namespace qelScene
