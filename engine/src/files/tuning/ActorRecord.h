#pragma once

#include "core/math/Vec4.h"
#include "files/tuning/TuningData.h"

namespace qelResource {

/// Where and how a region places one creature.
struct ActorData {
    Vec4 position;
    Vec4 rotation;
    String groupName;
    RefPtr<TuningData> properties;
    bool atMarker = false;
};

/// One record of a region's "entities" list. The region owns the actor data.
struct EntityRecord {
    ActorData* actor = nullptr;
    String className;
    String actorName;
};

/// Reads one chunk into the record and its actor data, of which it leaves each `w` alone and never
/// clears `atMarker`. False when the chunk is damaged.
bool ReadActorRecord(EntityRecord& record, ResourceInput& input);

}  // namespace qelResource
