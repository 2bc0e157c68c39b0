#pragma once

#include "core/math/Vec4.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"

#include <cstdint>
#include <list>

namespace game {

/// What the stretch that starts at a waypoint is.
enum class WaypointKind : uint8_t {
    Ordinary = 0,
    WalkerCrossing = 1,  ///< A point where the polygon walker took a step.
    NamedLinkStart = 2,  ///< The waypoint's name is the link's.
    End = 3,
    KindFour = 4,  ///< Defined, and produced by nothing.
    RouteDefault = 5,
};

struct WaypointFlag {
    enum : uint8_t {
        kPinned = 0x01,      ///< Behind a door, or an end that smoothing keeps.
        kUncuttable = 0x02,  ///< A corner that smoothing failed to cut.
        kInserted = 0x10,    ///< Put in while walking.
    };
};

/// The kind, flags and name that a new waypoint copies.
struct WaypointStyle {
    WaypointKind kind = WaypointKind::Ordinary;
    uint8_t flags = 0;
    Symbol name;

    friend bool operator==(const WaypointStyle&, const WaypointStyle&) = default;
};

/// The planner's shared styles.
struct WaypointStyles {
    static const WaypointStyle kStart;
    static const WaypointStyle kWalkerCrossing;
    static const WaypointStyle kEnd;
    static const WaypointStyle kKindFour;
    static const WaypointStyle kDoorStart;
    static const WaypointStyle kDoorEnd;
    static const WaypointStyle kInserted;
};

/// One point of a path. Its kind, flags and name describe the stretch to the next point.
struct alignas(16) PlanWaypoint {
    PlanWaypoint() = default;
    PlanWaypoint(const Vec4& at, const WaypointStyle& style)
        : position(AsPoint(at)), kind(style.kind), flags(style.flags), name(style.name)
    {
    }

    WaypointStyle GetStyle() const { return {kind, flags, name}; }
    void SetStyle(const WaypointStyle& style)
    {
        kind = style.kind;
        flags = style.flags;
        name = style.name;
    }
    bool HasStyleOf(const PlanWaypoint& other) const { return GetStyle() == other.GetStyle(); }
    bool IsPinned() const { return flags & WaypointFlag::kPinned; }
    /// Pinned, or a corner that could not be cut.
    bool IsFixed() const { return flags & (WaypointFlag::kPinned | WaypointFlag::kUncuttable); }
    /// Ordinary or walker crossing: a stretch that was walked.
    bool IsWalked() const { return kind <= WaypointKind::WalkerCrossing; }

    Vec4 position = kOrigin;
    WaypointKind kind = WaypointKind::Ordinary;
    uint8_t flags = 0;
    Symbol name;
};

/// Doubly linked, so that each waypoint knows its neighbours.
using WaypointList = std::list<PlanWaypoint>;

/// Plan-node, link and extra indices; this one for none.
inline constexpr int kNoIndex = -1;

}  // namespace game
