#pragma once

#include "anim/graph/AnimGraph.h"
#include "tests/support/files/ChunkWriter.h"

#include <optional>

// An animation definition described as a tree, which the writer flattens into the file's lists.
// States are numbered by position; sequences and clips in the order in which they appear.
//
//     WriteAnimDef({.states = {Playing("idle", {"hero/idle"}),
//                              Playing("run", {.reel = "hero/run", .blend = BlendSpec{0.2f}})}})

namespace support {

struct ConditionSpec;

struct ParamSpec {
    ParamSpec(int value) : type(ParamType::Integer), word(value) {}
    ParamSpec(float value) : type(ParamType::Float), word(std::bit_cast<uint32_t>(value)) {}
    ParamSpec(const char* value) : type(ParamType::Text), text(value) {}
    ParamSpec(const Vec4& value) : type(ParamType::FirstWordList), vector(value) {}
    ParamSpec(const ConditionSpec& value);
    /// A sound or an effect.
    ParamSpec(ParamType resourceType, std::string name) : type(resourceType), text(name) {}

    ParamType type;
    uint32_t word = 0;
    std::string text;
    Vec4 vector;
    std::shared_ptr<ConditionSpec> condition;
};

using ParamSpecs = std::vector<ParamSpec>;

struct ConditionSpec {
    int function = kConditionAlways;
    ParamSpecs params;
};

struct EventSpec {
    float time = 0;
    int function = 0;
    ParamSpecs params;
    bool mustFire = false;
};

struct BlendSpec {
    float duration = 0;
    int curve = 0;
    std::optional<RootMotion> root;
    std::vector<EventSpec> events;
};

struct MaskSpec {
    int8_t defaultValue = 0;
    std::vector<int8_t> values;
    bool animatedBonesOnly = false;
    std::string name;  ///< If given, the mask stands for the named one.
};

struct ClipSpec {
    std::string reel;
    float in = 0;
    float out = 1;
    float speed = 1;
    std::vector<EventSpec> events;
    std::optional<BlendSpec> blend;
    std::optional<MaskSpec> mask;
    std::optional<RootMotion> linearRoot;
    std::vector<BoneNoise> noise;
    std::string cellGroup;
    std::string mergedWith;  ///< A second reel, whose channels win.
};

struct StepSpec {
    ClipSpec clip;
    std::optional<BlendSpec> blend;
};

struct ActionSpec {
    ActionType type = ActionType::PlaySequence;
    std::vector<StepSpec> steps;
    std::vector<EventSpec> sequenceEvents;
    std::optional<BlendSpec> blend;
    int state = -1;
    int layer = 0;
    int function = 0;
    ParamSpecs params;
};

struct TransitionSpec {
    ConditionSpec condition;
    std::vector<ActionSpec> actions;
};

struct StateSpec {
    std::string name;
    std::vector<TransitionSpec> transitions;
    ConditionSpec whileCondition{-1};
    int fallback = -1;
    std::optional<BlendSpec> defaultBlend;
};

struct AnimDefSpec {
    std::vector<StateSpec> states;
    int initialState = 0;
    std::vector<std::pair<std::string, MaskSpec>> namedMasks;
};

ActionSpec PlayAction(ClipSpec clip);
ActionSpec GoToAction(int state);
ActionSpec CallAction(int function, ParamSpecs params = {});

/// A state that always runs these actions.
StateSpec Doing(std::string name, std::vector<ActionSpec> actions);
/// A state that loops one clip.
StateSpec Playing(std::string name, ClipSpec clip);

/// An "animatio" resource.
ChunkWriter WriteAnimDef(const AnimDefSpec& definition);

}  // namespace support
