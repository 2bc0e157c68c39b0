#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "script/binding/ScriptRecord.h"

// The structs of the script class "BaseScript" that native code reads.

namespace qelScene {
class Creature;
}

namespace qelScript {

/// What an attacker's "gethitdata" answers, and its victim's "ongethit" is given.
struct HitRecord : ScriptRecord<HitRecord> {
    /// May be empty.
    static inline ScriptField<WeakPtr<qelScene::Creature>> source;
    static inline ScriptField<int32_t> code;
    /// -1 for a hit that does none.
    static inline ScriptField<float> damage;
    /// Means something to scripts only.
    static inline ScriptField<int32_t> detail;
    static inline ScriptField<int32_t> reaction;
    /// The seconds for which the hero cannot be hit again.
    static inline ScriptField<float> cooldown;
    /// Its direction and strength.
    static inline ScriptField<Vec4> push;
};

/// The definition of one kind of ground.
struct SurfaceRecord : ScriptRecord<SurfaceRecord> {
    static inline ScriptField<int32_t> soundType;
};

}  // namespace qelScript
