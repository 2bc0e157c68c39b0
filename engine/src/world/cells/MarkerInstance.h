#pragma once

#include "world/cells/Placement.h"

namespace qelAnim {
class AnimReel;
}

namespace qelScene {

class CellGroup;
struct EditMarker;

/// A named place in a cell group, which lends a model and a reel to the actor or the machine part
/// of that name. The cells do not draw it.
class MarkerInstance final : public Placement {
public:
    enum Flag : uint16_t {
        kLendsModel = 0x1,  ///< The actor at the marker wears its model.
        kOption = 0x2,      ///< Kept for the game.
        kFindable = 0x4,    ///< Level objects can look it up by name.
        kStreamedModel = 0x8,
        kInCell = 0x10,
    };

    /// Gives the group's reel that the record names its name.
    MarkerInstance(const EditMarker& record, const CellGroup& group);

    /// In lower case.
    const String& GetName() const { return m_name; }
    const String& GetAnimationName() const { return m_animationName; }
    const String& GetThirdName() const { return m_thirdName; }
    uint8_t GetValue() const { return m_value; }
    const Array<RefPtr<AnimReel>>& GetReels() const { return m_reels; }

    bool HasFlag(Flag flag) const { return m_flags & flag; }
    void MarkInCell() { m_flags |= kInCell; }

private:
    String m_name;
    String m_animationName;
    String m_thirdName;
    uint8_t m_value;
    uint16_t m_flags;
    Array<RefPtr<AnimReel>> m_reels{AllocKind::Cell};
};

}  // namespace qelScene
