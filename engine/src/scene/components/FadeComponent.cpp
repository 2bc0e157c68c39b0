/*
 * Plays a list of timed tints. Advance steps through the keys, and the two Update methods hand its
 * result to the creature's model or highlight. Each key holds the tint that is reached at the end
 * of its duration, coming from the tint before it.
 */
#include "scene/components/FadeComponent.h"

#include "scene/Creature.h"

namespace qelScene {

TintSequence::TintSequence(std::span<const float> durations, std::span<const Vec4> colours,
                           std::span<const float> values, const Tint& start, FadeEnd end)
    : m_current(start), m_end(end)
{
    m_keys.Resize(static_cast<uint32_t>(std::min(durations.size(), colours.size())));
    for (uint32_t i = 0; i < m_keys.GetCount(); ++i) {
        m_keys[i] = {durations[i], {colours[i], i < values.size() ? values[i] : 0}};
    }
}

Tint TintSequence::Advance(float dt)
{
    m_elapsed += dt;
    // Time left over from a passed key counts towards the next. With keys of 1 s and 2 s, a first
    // step of 1.5 s passes the first, leaves 0.5 s and shows a quarter of the way to the second.
    while (m_keyIndex < m_keys.GetCount() && m_elapsed > m_keys[m_keyIndex].duration) {
        const Key& passed = m_keys[m_keyIndex++];
        m_elapsed -= passed.duration;
        m_current = passed.tint;
    }

    if (m_keyIndex == m_keys.GetCount()) {
        if (m_end == FadeEnd::Stop) {
            m_active = false;
        } else if (m_end == FadeEnd::Loop) {
            m_keyIndex = 0;
        }
        return m_current;
    }

    const auto& [duration, goal] = m_keys[m_keyIndex];
    const float t = duration > 0 ? m_elapsed / duration : 1;
    return {Lerp(m_current.colour, goal.colour, t), Lerp(m_current.value, goal.value, t)};
}

void FadeComponent::Update(Creature& creature, float dt)
{
    creature.GetModelInst().SetTextureColor(RenderObject::kAllTracks, Advance(dt).colour);
}

void HighlightComponent::Update(Creature& creature, float dt)
{
    const Tint tint = Advance(dt);
    creature.SetHighlight(tint.colour, tint.value);
}

}  // namespace qelScene
