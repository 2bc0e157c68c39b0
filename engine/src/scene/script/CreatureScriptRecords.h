#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "scene/CreatureHandle.h"
#include "script/binding/ScriptRecord.h"

// The structs of the script class "CreatureScript", with which a creature's script takes the heroes
// into a set piece. Times are in seconds, and yaws in degrees.

namespace qelScene {

/// Where the heroes go to play an animation together with a creature, and where that leaves them.
struct AlignRecord : ScriptRecord<AlignRecord> {
    static inline ScriptField<float> duration;
    static inline ScriptField<Vec4> heroApproachOffset, rabbitApproachOffset;
    static inline ScriptField<float> heroApproachYaw, rabbitApproachYaw;
    static inline ScriptField<Symbol> heroAnimation, rabbitAnimation;
    static inline ScriptField<float> heroEndYaw, rabbitEndYaw;
    static inline ScriptField<Vec4> heroExitOffset, rabbitExitOffset;
    static inline ScriptField<float> heroExitYaw, rabbitExitYaw;
    static inline ScriptField<int32_t> bone;
};

/// The bones onto which the heroes hop, and their places relative to those.
struct HopRecord : ScriptRecord<HopRecord> {
    static inline ScriptField<WeakPtr<Creature>> heroTarget, rabbitTarget;
    static inline ScriptField<int32_t> heroBone, rabbitBone;
    static inline ScriptField<Vec4> heroPosition, rabbitPosition;
    static inline ScriptField<Vec4> heroRotation, rabbitRotation;
    static inline ScriptField<float> duration;
};

/// How an opponent pulls in a tug of war: by turns weakly and strongly.
struct TugOfWarRecord : ScriptRecord<TugOfWarRecord> {
    static inline ScriptField<int32_t> isMachine;
    static inline ScriptField<float> minForce, maxForce;
    static inline ScriptField<float> minHold, maxHold;
    static inline ScriptField<float> ascendTime, descendTime;
    static inline ScriptField<float> forcePeriod;
    static inline ScriptField<float> positiveLimitTime, negativeLimitTime, timeLimit;
    /// Where the rabbit holds on to the opponent.
    static inline ScriptField<int32_t> rabbitBone;
    static inline ScriptField<Vec4> rabbitOffset;
};

}  // namespace qelScene
