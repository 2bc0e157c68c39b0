/*
 * Holds the engine's own actions and conditions and translates between functions and the numbers
 * that definitions use for them. The position in an array is the number, and the game's functions
 * follow on from the engine's. Each lookup builds a short-lived JoinedList over both lists. The
 * combinators Not, Or and And have a separate range of condition numbers, and they evaluate other
 * conditions through their parameters.
 */
#include "anim/graph/AnimFunctionTable.h"

#include "anim/AnimationInst.h"
#include "core/math/Random.h"

#include <string_view>

namespace qelAnim {
namespace {

// Actions.

void Continue(AnimParams, AnimLayerPlayer& player, AnimOwner*)
{
    player.ContinueInNextClip();
}

void ContinueWithin(AnimParams params, AnimLayerPlayer& player, AnimOwner*)
{
    constexpr size_t kInOffset = 0, kOutOffset = 2;
    player.ContinueInNextClip(params.GetFloat(kInOffset), params.GetFloat(kOutOffset));
}

void SetSnapshotMode(AnimParams params, AnimLayerPlayer& player, AnimOwner*)
{
    player.GetInst().GetFilterMgr().SetSnapshotMode(SnapshotMode{params.GetInt()});
}

void SetRootMotionLayer(AnimParams params, AnimLayerPlayer& player, AnimOwner*)
{
    player.GetInst().SetRootMotionLayer(params.GetInt());
}

void DoNothing(AnimParams, AnimLayerPlayer&, AnimOwner*) {}

// Conditions.

constexpr std::string_view kGroupSeparator = "::";

// Without an active state the result is false, whatever the test.
template <class Test>
bool TestStateName(const ConditionContext& context, Test test)
{
    const AnimState* state = context.player.GetActiveState();
    return state && test(std::string_view(state->name.GetText()));
}

bool Always(AnimParams, const ConditionContext&)
{
    return true;
}

bool InState(AnimParams params, const ConditionContext& context)
{
    // A number without a state gives null, which equals the active state of a player that has
    // none. InClip and InSequence differ: they require that the record exists.
    return context.player.GetActiveState() == FindRecord(context.data.states, params.GetInt());
}

bool InClip(AnimParams params, const ConditionContext& context)
{
    const AnimClip* clip = FindRecord(context.data.clips, params.GetInt());
    return clip && clip == context.player.GetClipRecord();
}

bool InSequence(AnimParams params, const ConditionContext& context)
{
    const AnimSequence* sequence = FindRecord(context.data.sequences, params.GetInt());
    return sequence && sequence == context.player.GetSequence();
}

// The comparison is strict, so a chance of 0 fails even when the draw is 0.
bool Chance(AnimParams params, const ConditionContext&)
{
    // Rounding can make the draw 1, and a certainty must still hold then.
    return std::min(g_random.NextUnit(), std::nextafter(1.0f, 0.0f)) < params.GetFloat();
}

// The first parameter is the layer and the second the state. A layer that is not playing gives
// false.
bool LayerInState(AnimParams params, const ConditionContext& context)
{
    const AnimLayerPlayer* other = context.player.GetInst().FindLayer(params.GetInt(0));
    return other && other->GetActiveState() == FindRecord(context.data.states, params.GetInt(1));
}

bool StateNamed(AnimParams params, const ConditionContext& context)
{
    return TestStateName(context, [&](std::string_view name) { return name == params.GetText(); });
}

bool ClipAtEnd(AnimParams, const ConditionContext& context)
{
    return context.player.IsClipAtEnd();
}

bool SequenceEnded(AnimParams, const ConditionContext& context)
{
    return !context.player.HasCurrentStep();
}

bool StateInGroup(AnimParams params, const ConditionContext& context)
{
    const std::string_view group = params.GetText();
    return TestStateName(context, [&](std::string_view name) {
        // For the group "Move", "Move::Run" passes, while "Move" and "Mover::Run" do not. The
        // prefix test must come first, because substr throws when the name is shorter than the
        // group.
        return name.starts_with(group) && name.substr(group.size()).starts_with(kGroupSeparator);
    });
}

bool StateIsGroupOf(AnimParams params, const ConditionContext& context)
{
    const std::string_view member = params.GetText();
    return TestStateName(context, [&](std::string_view name) {
        // The reverse of StateInGroup: the parameter "Move::Run" holds in the state "Move". The
        // text is cut at its first separator; if it has none, find gives npos and the whole text
        // is compared.
        return name == member.substr(0, member.find(kGroupSeparator));
    });
}

// A missing operand counts as false, so Not without an operand is true.
bool Holds(const AnimSubCondition* operand, const ConditionContext& context)
{
    return operand && operand->Holds(context);
}

bool Not(AnimParams params, const ConditionContext& context)
{
    return !Holds(params.GetSubCondition(0), context);
}

bool Or(AnimParams params, const ConditionContext& context)
{
    // The second operand is evaluated only if the first is false. With Chance as the second, a
    // random number is then drawn only in that case; And likewise skips its second when the first
    // is false.
    return Holds(params.GetSubCondition(0), context) || Holds(params.GetSubCondition(1), context);
}

bool And(AnimParams params, const ConditionContext& context)
{
    return Holds(params.GetSubCondition(0), context) && Holds(params.GetSubCondition(1), context);
}

// The engine has no use for the other kinds, but their first numbers are taken.

int QueryNothing()
{
    return 0;
}

std::unique_ptr<AnimObject> BuildNothing(ResourceInput&)
{
    return nullptr;
}

// The order must match EngineAction, as that of `kConditions` must match EngineCondition. An entry
// too many does not compile, but one too few leaves a null at the end.
constexpr std::array<AnimActionFunction, kEngineActionCount> kActions = {
    Continue, ContinueWithin, SetSnapshotMode, SetRootMotionLayer, DoNothing};
// The null entry takes number 0, so the game's mask functions start at 1. Events have no engine
// entries, and the game's start at 0.
constexpr std::array<AnimMaskFunction, 1> kMaskFunctions = {nullptr};
constexpr std::array<AnimEventFunction, 0> kEvents = {};
constexpr std::array<AnimCondition, kEngineConditionCount> kConditions = {
    Always,     InState,   InClip,        InSequence,   Chance,        LayerInState,
    StateNamed, ClipAtEnd, SequenceEnded, StateInGroup, StateIsGroupOf};
// In the order of the numbers from `kConditionNot` on. CountOperands must know each of these as
// well, since the check for endless conditions follows only the operands it reports.
constexpr std::array<AnimCondition, 3> kCombinators = {Not, Or, And};
constexpr std::array<AnimQueryFunction, 1> kQueries = {QueryNothing};
constexpr std::array<AnimObjectBuilder, 1> kObjectBuilders = {BuildNothing};

constexpr int kNotFound = -1;

/// The engine's functions of one kind, followed by the game's.
template <class Function>
struct JoinedList {
    template <size_t kCount>
    JoinedList(const std::array<Function, kCount>& first, std::span<const Function> second = {})
        : engine(first), game(second)
    {
    }

    int GetCount() const { return static_cast<int>(engine.size() + game.size()); }

    // With the five engine actions, 4 gives the last of them and 5 the game's first.
    Function Get(int index) const
    {
        if (index < 0 || index >= GetCount()) {
            return nullptr;
        }
        return index < std::ssize(engine) ? engine[index] : game[index - engine.size()];
    }

    /// The game's entry wins when both lists have the function.
    int Find(Function function) const
    {
        // The second of the game's actions is found as 5 + 1 = 6, the number that Get turns back
        // into it.
        if (const auto found = std::ranges::find(game, function); found != game.end()) {
            return static_cast<int>(engine.size() + (found - game.begin()));
        }
        const auto found = std::ranges::find(engine, function);
        return found == engine.end() ? kNotFound : static_cast<int>(found - engine.begin());
    }

    std::span<const Function> engine;
    std::span<const Function> game;
};

}  // namespace

AnimActionFunction AnimFunctionTable::GetAction(int index) const
{
    return JoinedList(kActions, m_game.actions).Get(index);
}

AnimMaskFunction AnimFunctionTable::GetFunction1(int index) const
{
    return JoinedList(kMaskFunctions, m_game.maskFunctions).Get(index);
}

AnimEventFunction AnimFunctionTable::GetEvent(int index) const
{
    return JoinedList(kEvents, m_game.events).Get(index);
}

AnimCondition AnimFunctionTable::GetCondition(int index) const
{
    // 1025 gives Or, and 1027 gives null. Below 1024 come the engine's 11 conditions and then the
    // game's, of which the first 1013 can be reached.
    return index >= kConditionNot ? JoinedList(kCombinators).Get(index - kConditionNot)
                                  : JoinedList(kConditions, m_game.conditions).Get(index);
}

AnimQueryFunction AnimFunctionTable::GetFunction4(int index) const
{
    return JoinedList(kQueries, m_game.queries).Get(index);
}

AnimObjectBuilder AnimFunctionTable::GetObjectBuilder(int index) const
{
    return JoinedList(kObjectBuilders, m_game.objectBuilders).Get(index);
}

int AnimFunctionTable::FindFunctionIndex(AnimActionFunction function) const
{
    return JoinedList(kActions, m_game.actions).Find(function);
}

int AnimFunctionTable::FindFunctionIndex(AnimMaskFunction function) const
{
    return JoinedList(kMaskFunctions, m_game.maskFunctions).Find(function);
}

int AnimFunctionTable::FindFunctionIndex(AnimEventFunction function) const
{
    return JoinedList(kEvents, m_game.events).Find(function);
}

int AnimFunctionTable::FindFunctionIndex(AnimCondition function) const
{
    // Searched first, so a combinator gets its number from 1024 on even if the game lists it too.
    const int combinator = JoinedList(kCombinators).Find(function);
    return combinator != kNotFound ? kConditionNot + combinator
                                   : JoinedList(kConditions, m_game.conditions).Find(function);
}

int AnimFunctionTable::FindFunctionIndex(AnimQueryFunction function) const
{
    return JoinedList(kQueries, m_game.queries).Find(function);
}

int AnimFunctionTable::FindFunctionIndex(AnimObjectBuilder function) const
{
    return JoinedList(kObjectBuilders, m_game.objectBuilders).Find(function);
}

// Goes by the function's address. Null and the game's own conditions count as having no operands.
int CountOperands(AnimCondition condition)
{
    if (condition == Or || condition == And) {
        return 2;
    }
    return condition == Not ? 1 : 0;
}

}  // namespace qelAnim
