#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

class TerrainInstance;

/// Animates the material or a texture of a terrain instance while a cell that lists it is drawn.
class CellAnimAttr {
public:
    enum class Kind : uint32_t { Material, Scroll, FlipBook };

    static constexpr uint32_t kStoredSize = 12;
    // The word has the kind at the top. Below lies a material's palette, or a texture track and,
    // above that, the axis of a scroll (0 is u) or the frame count of a flip-book.
    static constexpr uint32_t kKindShift = 28;
    static constexpr uint32_t kArgumentShift = 16;

    Kind GetKind() const { return static_cast<Kind>(m_word >> kKindShift); }
    /// In the group's list of instances.
    uint32_t GetInstanceIndex() const { return m_instanceIndex; }

    /// Appends a copy that animates the instance to a cell's list.
    void Bind(TerrainInstance& instance, Array<CellAnimAttr>& list) const;
    /// Sets the instance's render object up; it must have one.
    void Apply();
    /// Has the next update apply it anew.
    void Deactivate() { m_applied = false; }
    void Update(float clock);

private:
    friend void ReadCellAnimAttr(CellAnimAttr& record, ResourceInput& input);

    uint32_t GetParameters() const { return m_word & ((1u << kKindShift) - 1); }
    int GetTrack() const { return m_word & ((1u << kArgumentShift) - 1); }
    int GetArgument() const { return static_cast<int>(GetParameters() >> kArgumentShift); }

    uint32_t m_instanceIndex = 0;
    RefPtr<TerrainInstance> m_target;
    uint32_t m_word = 0;
    float m_rate = 0;  ///< Cycles, texture lengths or frames per second.
    bool m_applied = false;
};

void ReadCellAnimAttr(CellAnimAttr& record, ResourceInput& input);

/// The clock of the animated attributes: the seconds of game time since the program started.
float GetCellTime();
void AdvanceCellTime(float dt);

}  // namespace qelScene
