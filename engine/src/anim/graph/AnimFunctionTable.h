#pragma once

#include "anim/AnimTypes.h"
#include "anim/graph/AnimParam.h"

#include <memory>

namespace qelResource {
class ResourceInput;
}

namespace qelAnim {

struct AnimDefData;
struct AnimState;
struct BoneMask;

/// An entry of a definition's object table.
class AnimObject {
public:
    virtual ~AnimObject() = default;
    /// Called once the definition has been read, before its references are resolved.
    virtual void Prepare(AnimDefData& data) = 0;
};

/// What a condition may look at.
struct ConditionContext {
    const AnimDefData& data;  ///< The instance's, by which states and clips are numbered.
    const AnimLayerPlayer& player;
    const AnimState& state;  ///< The one being evaluated.
    AnimOwner* owner;
};

// The six kinds of function that a definition can name.
using AnimActionFunction = void (*)(AnimParams params, AnimLayerPlayer& player, AnimOwner* owner);
using AnimMaskFunction = void (*)(const BoneMask* mask, AnimLayerPlayer& player);
using AnimEventFunction = void (*)(AnimParams params, AnimOwner* owner, float now, float before);
using AnimCondition = bool (*)(AnimParams params, const ConditionContext& context);
using AnimQueryFunction = int (*)();
using AnimObjectBuilder = std::unique_ptr<AnimObject> (*)(ResourceInput& input);

enum EngineAction {
    kActionContinue,  ///< The next clip starts at the present clip time.
    /// The same, with its ends at offsets from that time: the first and the third parameter.
    kActionContinueWithin,
    kActionSetSnapshotMode,
    kActionSetRootMotionLayer,
    kActionNothing,
    kEngineActionCount,
};

enum EngineCondition {
    kConditionAlways,
    kConditionInState,
    kConditionInClip,
    kConditionInSequence,
    kConditionChance,
    kConditionLayerInState,
    kConditionStateNamed,
    kConditionClipAtEnd,
    kConditionSequenceEnded,
    kConditionStateInGroup,
    kConditionStateIsGroupOf,
    kEngineConditionCount,
    kConditionNot = 1024,
    kConditionOr,
    kConditionAnd,
};

/// A game's own functions. Each list is numbered on from the end of the engine's.
struct AnimFunctionLists {
    std::span<const AnimActionFunction> actions;
    std::span<const AnimMaskFunction> maskFunctions;
    std::span<const AnimEventFunction> events;
    std::span<const AnimCondition> conditions;
    std::span<const AnimQueryFunction> queries;
    std::span<const AnimObjectBuilder> objectBuilders;
};

/// Turns the numbers by which definitions name functions into functions, and back. An unknown
/// number gives null, and an unknown function -1.
class AnimFunctionTable {
public:
    constexpr AnimFunctionTable() = default;
    explicit constexpr AnimFunctionTable(const AnimFunctionLists& game) : m_game(game) {}

    AnimActionFunction GetAction(int index) const;
    AnimMaskFunction GetFunction1(int index) const;
    AnimEventFunction GetEvent(int index) const;
    AnimCondition GetCondition(int index) const;
    AnimQueryFunction GetFunction4(int index) const;
    AnimObjectBuilder GetObjectBuilder(int index) const;

    int FindFunctionIndex(AnimActionFunction function) const;
    int FindFunctionIndex(AnimMaskFunction function) const;
    int FindFunctionIndex(AnimEventFunction function) const;
    int FindFunctionIndex(AnimCondition function) const;
    int FindFunctionIndex(AnimQueryFunction function) const;
    int FindFunctionIndex(AnimObjectBuilder function) const;

private:
    AnimFunctionLists m_game;
};

/// How many of its parameters a condition evaluates as sub-conditions.
int CountOperands(AnimCondition condition);

}  // namespace qelAnim
