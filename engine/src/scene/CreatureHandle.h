#pragma once

#include "core/object/WeakPtr.h"

namespace qelScene {

class Creature;

/// A creature kept across frames: it does not keep the creature alive, and reads as null once the
/// creature has gone. Include scene/Creature.h only where a creature is used, not just named.
using CreatureHandle = WeakPtr<Creature>;

}  // namespace qelScene
