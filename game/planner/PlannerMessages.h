#pragma once

#include "game/Namespace.h"
#include "scene/CreatureMessage.h"

#include <vector>

namespace game {

// What the planner asks of a region's creatures when it completes the region's planning data.
// Planning creatures answer; the others leave them unhandled.

/// The creature's points. Answered by lines of points.
struct PlanHelperQueryMessage : TypedMessage<MessageId::PlanQuery> {
    uint32_t count = 0;
    const Vec4* points = nullptr;
};

/// Whether the creature lays a grid around each of its points.
struct PlanPointListMessage : TypedMessage<static_cast<MessageId>(1)> {};

/// A box around the creature, and the spacing of the node grid to lay in it.
struct PlanPointValueMessage : TypedMessage<static_cast<MessageId>(0x50000)> {
    Vec4 halfExtents = g_vecZero;
    float value = 0;
};

/// A line of points that becomes a chain of linked nodes.
struct PlanLinkMessage : TypedMessage<static_cast<MessageId>(0x50001)> {
    uint32_t count = 0;
    const Vec4* points = nullptr;
};

/// The two ends of a named link. Ends that stay at the preset value were not given.
struct PlannerQueryMessage : TypedMessage<static_cast<MessageId>(0)> {
    static constexpr float kUnset = 3.4028235e38f;

    Vec4 endA = {kUnset, kUnset, kUnset, 1};
    Vec4 endB = {kUnset, kUnset, kUnset, 1};
};

/// The nodes placed or reused for the creature; it may keep their indices.
struct PlanNodesBuiltMessage : TypedMessage<static_cast<MessageId>(6)> {
    explicit PlanNodesBuiltMessage(const std::vector<int>& created) : created(&created) {}

    const std::vector<int>* created;
};

}  // namespace game
