#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "script/ScriptObject.h"
#include "script/binding/ScriptRecord.h"

#include <cstdint>

namespace game {

/// One element of the hero script's "targetinfo", the target settings of one attack kind. The
/// struct's and its members' names live in the compiled scripts: the hero script's type binds the
/// fields by their position. Angles are degrees.
struct TargetInfoRecord : ScriptRecord<TargetInfoRecord> {
    static inline ScriptField<Symbol> aheadState;  ///< Also the state without a target.
    static inline ScriptField<Symbol> leftState;
    static inline ScriptField<Symbol> rightState;
    static inline ScriptField<float> coneAngle;  ///< The search cone's half-angle.
    static inline ScriptField<float> turnMargin;
    static inline ScriptField<float> minDistance;
    static inline ScriptField<float> maxDistance;
    static inline ScriptField<float> maxHeight;
    static inline ScriptField<float> keepAngle;
    static inline ScriptField<float> angleWeight;  ///< Per radian.
    static inline ScriptField<float> distanceWeight;
    static inline ScriptField<float> sideAngle;
    static inline ScriptField<float> coneWidening;
};

/// Where the hero script keeps "targetinfo": a fixed array of `TargetInfoRecord`, one element per
/// attack kind, at `memberOffset` into the object's data, elements `elementSize` bytes apart. The
/// hero script's type sets both when it binds; an element size of 0 means not bound.
struct TargetInfoArray {
    static inline int32_t memberOffset = -1;
    static inline uint32_t elementSize = 0;
    static inline int32_t elementCount = 0;

    /// Null when the array is not bound, the object has no data, or `index` lies outside it.
    static TargetInfoRecord Element(const ScriptObject& script, int32_t index)
    {
        if (memberOffset < 0 || elementSize == 0 || index < 0 || index >= elementCount ||
            !script.GetData()) {
            return {};
        }
        return TargetInfoRecord::At(script.GetData() + memberOffset + elementSize * index);
    }
};

}  // namespace game
