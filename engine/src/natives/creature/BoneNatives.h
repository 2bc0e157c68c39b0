#pragma once

#include "scene/components/BoneModifier.h"
#include "script/binding/Descriptor.h"

// Scripts know a creature's bone modifiers and trackers by ids, which are their component kinds.

namespace qelNatives {

/// Returns its id; 0 when the creature has no animation, or has five modifiers already.
int CreateBoneModifier(Creature& creature, int layer, std::span<const int32_t> bones, int maskValue,
                       int maskDefault);
/// Null for an id that is not in use, or is not a modifier's.
BoneModifier* FindBoneModifier(const Creature& creature, int id);
void KillBoneModifier(Creature& creature, int id);

// Scripts may declare variables of these two types, but as no native takes one, they hold nothing.

struct NTBoneTracker {};
struct NTBoneModifier {};

class BoneTrackerDescriptor final : public ValueDescriptor<NTBoneTracker, 8, 4> {
public:
    BoneTrackerDescriptor() : ValueDescriptor("BoneTracker") {}
};

class BoneModifierDescriptor final : public ValueDescriptor<NTBoneModifier, 8, 4> {
public:
    BoneModifierDescriptor() : ValueDescriptor("BoneModifier") {}
};

}  // namespace qelNatives
