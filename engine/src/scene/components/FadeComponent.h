#pragma once

#include "core/containers/Array.h"
#include "core/math/Colors.h"
#include "scene/CreatureHandle.h"
#include "scene/CreatureMessage.h"
#include "scene/components/CreatureComponent.h"

namespace qelScene {

/// A colour and the value that goes with it.
struct Tint {
    Vec4 colour = ColorWhite;
    float value = 0;
};

/// Moves a tint through timed keys.
class TintSequence : public CreatureComponent {
public:
    bool IsActive() const { return m_active; }
    /// The tint from which the present key started, which is where a successor starts.
    const Tint& GetCurrent() const { return m_current; }

protected:
    /// There are as many keys as both durations and colours; missing values are 0.
    TintSequence(std::span<const float> durations, std::span<const Vec4> colours,
                 std::span<const float> values, const Tint& start, FadeEnd end);

    /// Returns the tint to show.
    Tint Advance(float dt);

private:
    struct Key {
        float duration;
        Tint tint;
    };

    Array<Key> m_keys{AllocKind::Creature};
    bool m_active = true;
    uint32_t m_keyIndex = 0;
    float m_elapsed = 0;
    Tint m_current;
    FadeEnd m_end;
};

/// Tints all of the creature's model.
class FadeComponent final : public TintSequence {
public:
    static constexpr ComponentKind kKind = ComponentKind::Fade;

    FadeComponent(std::span<const float> durations, std::span<const Vec4> colours,
                  const Vec4& startColour, FadeEnd end)
        : TintSequence(durations, colours, {}, {startColour}, end)
    {
    }

    void Update(Creature& creature, float dt);
};

/// Drives the creature's highlight, and keeps what it is at present.
class HighlightComponent final : public TintSequence {
public:
    static constexpr ComponentKind kKind = ComponentKind::Highlight;

    /// Only keeps a highlight that is set from outside.
    HighlightComponent() : TintSequence({}, {}, {}, {}, FadeEnd::Stop) {}
    HighlightComponent(std::span<const float> durations, std::span<const Vec4> colours,
                       std::span<const float> values, const Tint& start, FadeEnd end)
        : TintSequence(durations, colours, values, start, end)
    {
    }

    /// Destroys the component when the value has come down to 0.
    void Update(Creature& creature, float dt);

    const Tint& GetOutput() const { return m_output; }
    void SetOutput(const Tint& output) { m_output = output; }

private:
    Tint m_output;
};

}  // namespace qelScene
