#pragma once

#include "core/math/Mat44.h"

#include <cstdint>

namespace qelRender {

/// What the lists of a render world, and of whatever else draws by passes, know of their members.
class Drawable {
public:
    enum Flag : uint32_t {
        kHidden = 0x1,
        kSuppressed = 0x2,  ///< A second reason to be hidden, kept apart from the first.
        kNeverCulled = 0x4,
    };

    virtual ~Drawable() = default;

    /// Draws the owner for the pass `frame`, which it should store with `SetLastFrame`.
    virtual void Draw(int32_t frame) = 0;

    uint32_t GetFlags() const { return m_flags; }
    void SetFlag(Flag flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
    bool IsHidden() const { return m_flags & (kHidden | kSuppressed); }
    /// Whether the bounding sphere may decide against drawing.
    bool CanBeCulled() const { return m_transform && !(m_flags & kNeverCulled); }

    int32_t GetLastFrame() const { return m_lastFrame; }
    void SetLastFrame(int32_t frame) { m_lastFrame = frame; }

    /// The owner's world matrix, which is not copied. The bounding sphere is relative to it.
    const Mat44* GetTransform() const { return m_transform; }
    void SetTransform(const Mat44* transform) { m_transform = transform; }
    const Vec4& GetCentre() const { return m_centre; }
    float GetRadius() const { return m_radius; }
    void SetBounds(const Vec4& centre, float radius)
    {
        m_centre = centre;
        m_radius = radius;
    }

    /// Not hidden, not yet drawn in this pass, and not outside the device's clip rectangle.
    bool IsDueIn(int32_t frame) const;

private:
    uint32_t m_flags = kNeverCulled;
    int32_t m_lastFrame = -1;
    const Mat44* m_transform = nullptr;
    Vec4 m_centre = kOrigin;
    float m_radius = 0;
};

/// One list draws no more than this in one pass.
inline constexpr int kMaxDrawablesPerList = 2048;

/// Draws those of a range of drawables that are due. It chooses them first, as drawing one may
/// move it to another list.
template <class Range>
void DrawDrawables(const Range& drawables, int32_t frame)
{
    Drawable* due[kMaxDrawablesPerList];
    int count = 0;
    for (Drawable* drawable : drawables) {
        if (count < kMaxDrawablesPerList && drawable->IsDueIn(frame)) {
            due[count++] = drawable;
        }
    }
    for (int i = 0; i < count; ++i) {
        due[i]->Draw(frame);
    }
}

}  // namespace qelRender
