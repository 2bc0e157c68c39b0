#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "game/player/scripts/ScriptDataRoom.h"
#include "script/ScriptObject.h"
#include "script/binding/ScriptHandles.h"
#include "script/binding/ScriptRecord.h"

#include <array>
#include <cstddef>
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

/// How native code sees the hero script's "targetinfo": only where it starts, since its elements
/// are laid out by the compiled class. Scripts see a fixed array of `TargetInfoRecord`, one element
/// per attack kind.
struct TargetInfoTable {
    /// Whip, overhead, juggle, nitro lunge and air smash, in that order.
    static constexpr int32_t kElementCount = 5;

    std::byte start;
};

}  // namespace game

template <>
inline constexpr qelScript::BoundType qelScript::kBoundType<game::TargetInfoTable> =
    qelScript::kBoundType<std::array<game::TargetInfoRecord, game::TargetInfoTable::kElementCount>>;

namespace game {

/// The hero script's "targetinfo", bound with the hero script's type, whose first struct is the
/// element's layout.
struct TargetInfoArray {
    static inline ScriptMember<TargetInfoTable> s_member;

    /// Null when the array is not bound, the object has no data, or `index` lies outside it, or
    /// outside the room that the class gives the array.
    static TargetInfoRecord Element(const ScriptObject& script, int32_t index)
    {
        if (!s_member.IsBound() || index < 0 || index >= TargetInfoTable::kElementCount ||
            !script.GetData()) {
            return {};
        }
        std::byte* table = &s_member(script).start;
        const size_t size = TargetInfoRecord::GetDecl().GetSize();
        if (!LiesInData(script, table, size * (index + 1))) {
            return {};
        }
        return TargetInfoRecord::At(table + size * index);
    }
};

}  // namespace game
