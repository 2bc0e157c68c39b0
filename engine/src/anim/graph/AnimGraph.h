#pragma once

#include "anim/graph/AnimEvent.h"
#include "anim/graph/BlendCurve.h"
#include "anim/graph/BoneMask.h"
#include "anim/graph/BoneNoise.h"
#include "anim/reel/AnimReel.h"
#include "core/containers/Map.h"

// The records of an animation definition. They point at each other, and never change once loaded.

namespace qelAnim {

/// The base of the records that a layer keeps across frames. A layer can be lent the records of
/// another definition than its instance's, so it holds them through `RecordRef`.
struct SharedRecord {
    RefCounted* definition = nullptr;
};

/// A pointer to a record that keeps its definition alive.
template <class Record>
class RecordRef {
public:
    RecordRef(const Record* record = nullptr)
        : m_record(record), m_definition(record ? record->definition : nullptr)
    {
    }

    operator const Record*() const { return m_record; }
    const Record* operator->() const { return m_record; }

private:
    const Record* m_record;
    RefPtr<RefCounted> m_definition;
};

/// The way from the previous pose to the first pose of a clip.
struct AnimBlend : SharedRecord {
    float duration = 0;
    const RootMotion* root = nullptr;  ///< Over the whole blend.
    const AnimEventList* events = nullptr;
    const BlendCurve* curve = nullptr;
};

using BoneNoiseList = Array<BoneNoise>;

/// A span of a reel.
struct AnimClip : SharedRecord {
    bool IsBackward() const { return speed < 0; }
    float GetStart() const { return IsBackward() ? out : in; }

    float in = -1;  ///< Seconds of the reel.
    float out = -1;
    float speed = 1;  ///< 0 holds the first pose.
    RefPtr<AnimReel> reel;
    const AnimEventList* events = nullptr;
    const RootMotion* linearRoot = nullptr;  ///< Over the whole clip, in place of the reel's.
    const AnimBlend* defaultBlend = nullptr;
    const BoneMask* mask = nullptr;
    const BoneNoiseList* noise = nullptr;
    Symbol name;
};

struct AnimSequenceStep {
    const AnimClip* clip = nullptr;  ///< Null ends the sequence.
    const AnimBlend* blend = nullptr;
};

/// Clips that play one after another.
struct AnimSequence : SharedRecord {
    bool HasClips() const { return steps && steps->clip; }

    const AnimSequenceStep* steps = nullptr;
    const AnimEventList* events = nullptr;
    Symbol name;
};

/// A condition with its arguments. One without a function never holds.
struct AnimSubCondition {
    bool Holds(const ConditionContext& context) const
    {
        return function && function(params, context);
    }

    AnimParams params;
    AnimCondition function = nullptr;
};

struct MaskFunction {
    AnimMaskFunction function = nullptr;
    const BoneMask* mask = nullptr;
};

enum class ActionType : uint32_t {
    PlaySequence = 1,
    GoToState,
    EnterStateOnLayer,
    RestartLayer,
    MaskFunction,  ///< Loaded, but never run.
    Call,
};

/// Of the members after the type, each type uses those that its name suggests.
struct AnimAction {
    ActionType type{};
    const AnimSequence* sequence = nullptr;
    const AnimState* state = nullptr;  ///< Null stops the layer.
    const AnimBlend* blend = nullptr;
    int layer = 0;
    const MaskFunction* maskFunction = nullptr;
    AnimActionFunction function = nullptr;
    AnimParams params;
};

struct AnimTransition {
    AnimSubCondition condition;
    Array<AnimAction> actions{AllocKind::Animation};
};

struct AnimState : SharedRecord {
    /// On entering the state, the first one whose condition holds is taken.
    Array<AnimTransition> transitions{AllocKind::Animation};
    /// If it has a function, the layer goes to the fallback as soon as it fails.
    AnimSubCondition whileCondition;
    const AnimState* fallback = nullptr;
    const AnimBlend* defaultBlend = nullptr;  ///< Offered to the first clip of the next state.
    const AnimObject* object = nullptr;
    Symbol name;  ///< "group::name" for a member of a group.
};

struct MaskName {
    Symbol name;
    uint32_t value = 0;  ///< The number of a mask.
};

/// Null for a number outside the list.
template <class Record>
const Record* FindRecord(const Array<Record>& records, int64_t index)
{
    return index >= 0 && index < records.GetCount() ? &records[index] : nullptr;
}

struct AnimDefData {
    template <class T>
    struct List : Array<T> {
        List() : Array<T>(AllocKind::Animation) {}
    };

    int32_t initialState = 0;
    float headerFloats[8] = {};
    float headerFloat = 0;
    uint32_t finalWord = 0;

    List<AnimState> states;
    List<AnimSubCondition> subConditions;
    List<AnimSequence> sequences;
    List<AnimSequenceStep> steps;
    List<AnimClip> clips;
    List<RefPtr<AnimReel>> reels;  ///< Null where a reel was not found.
    List<RefPtr<AnimReel>> mergedReels;
    List<BoneMask> masks;
    List<int8_t> maskPool;
    List<MaskName> maskNames;
    List<BoneNoiseList> noiseLists;
    List<MaskFunction> maskFunctions;
    Map<Symbol, uint32_t> stateNames;
    List<uint32_t> words;
    List<char> stringPool;
    List<std::unique_ptr<AnimObject>> objects;
    List<AnimBlend> blends;
    List<RootMotion> rootRecords;
    List<AnimEventList> eventLists;
    List<AnimParam> params;
};

}  // namespace qelAnim
