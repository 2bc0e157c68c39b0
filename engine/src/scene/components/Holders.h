#pragma once

#include "scene/components/CreatureComponent.h"

// The components through which a creature drives things that it need not know.

namespace qelThread {
class Thread;
}

namespace qelScene {

class ProximityEntry;
struct CollisionContact;

/// Stands for whatever moves the creature along its paths, and does not own it.
class MoverHolder : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Mover;

    /// The task that must have run before the creature does; null for none.
    virtual Thread* GetWalkerThread() const = 0;
    // Each gets the first contact of a report.
    virtual void OnSolidContact(const CollisionContact& contact) = 0;
    virtual void OnDetectorContact(const CollisionContact& contact) = 0;
    /// Returns whether it has steered around the entry's neighbours.
    virtual bool OnProximity(ProximityEntry& entry) = 0;
};

/// Owns the record of the creatures that surround this one.
class SurroundHolder : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Surround;

    virtual void Update(float dt) = 0;
};

/// Keeps the creature in the proximity set for as long as it lives.
class ProximityHolder : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Proximity;

    /// The seconds that the creature's present update covers.
    virtual void SetTimeStep(float dt) = 0;
};

}  // namespace qelScene
