/*
 * Builds a marker from its record and names the group's reel after it.
 */
#include "world/cells/MarkerInstance.h"

#include "anim/reel/AnimReel.h"
#include "world/cells/CellGroup.h"
#include "world/cells/loading/GroupRecords.h"

namespace qelScene {

MarkerInstance::MarkerInstance(const EditMarker& record, const CellGroup& group)
    : Placement(record.place.ToMatrix(), group.GetName(), record.modelIndex,
                group.GetModel(record.modelIndex)),
      m_name(record.name),
      m_animationName(record.secondName),
      m_thirdName(record.thirdName),
      m_value(static_cast<uint8_t>(record.value)),
      m_flags(record.flags & (kLendsModel | kOption | kFindable))
{
    // The mask above lets through only the three low bits of the record, so 0x1F becomes 0x7. The
    // bits 0x8 and 0x10 are set by code alone.
    if (HasStreamedModel()) {
        m_flags |= kStreamedModel;
    }
    if (AnimReel* reel = group.GetReel(record.animIndex)) {
        // The record's animation name wins over the marker's own name, which stands in when it is
        // empty.
        reel->SetNames(Symbol(m_animationName.IsEmpty() ? m_name : m_animationName),
                       group.GetName());
        m_reels.PushBack(reel);
    }
}

}  // namespace qelScene
