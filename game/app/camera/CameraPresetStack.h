#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "game/app/camera/CamSeq.h"

namespace game {

/// A named set of camera settings, which the camera script knows.
struct CameraPreset {
    bool Is(CamMode otherKind, const Symbol& otherName) const
    {
        return kind == otherKind && name == otherName;
    }

    CamMode kind;
    Symbol name;
    /// What the script's "ascombatcamera" becomes while this one applies.
    bool forCombat = false;
};

class CameraPresetStack {
public:
    bool IsEmpty() const { return m_presets.IsEmpty(); }
    /// The bottom preset is never popped.
    bool CanPop() const { return m_presets.GetCount() > 1; }
    const CameraPreset& GetTop() const { return m_presets.Back(); }
    bool HasCombatPreset() const
    {
        return std::ranges::any_of(m_presets, &CameraPreset::forCombat);
    }

    void Push(const CameraPreset& preset) { m_presets.PushBack(preset); }
    /// Does nothing to an empty stack.
    void SlideUnderTop(const CameraPreset& preset)
    {
        if (!IsEmpty()) {
            m_presets.Insert(m_presets.GetCount() - 1, preset);
        }
    }

    void PopTop() { m_presets.PopBack(); }
    /// Removes the topmost one of this kind and name.
    void Remove(CamMode kind, const Symbol& name)
    {
        for (uint32_t index = m_presets.GetCount(); index-- > 0;) {
            if (m_presets[index].Is(kind, name)) {
                m_presets.RemoveAt(index);
                return;
            }
        }
    }
    void Clear() { m_presets.Clear(); }

private:
    /// From the bottom up.
    Array<CameraPreset> m_presets{AllocKind::Camera};
};

}  // namespace game
