/*
 * Flattens a tree of states, actions, clips and conditions into the numbered lists of an animation
 * definition. States go straight to the output, while what they refer to is queued as closures in
 * record lists and stands in the output as a number or reference word. The lists are then written
 * in file order, and a queued record may still add records to lists further on. The closures keep
 * references into the definition, so it must stay alive and unchanged until writing ends.
 */
#include "tests/support/anim/AnimDefWriter.h"

#include <functional>

namespace support {
namespace {

// Reference words are odd, so zero cannot be mistaken for record 0.
constexpr uint32_t kNoRef = 0;
// Plain and merged reels share one range of reference words. Plain reel 0 is word 1, merged reel 0
// is 2 * 0x4000 + 1 = 0x8001, so plain reels must number fewer than 0x4000 to stay apart.
constexpr uint32_t kFirstMergedReel = 0x4000;

// Halving a reference gives the index back, which callers use where the file wants a bare index:
// index 3 becomes 7, and 7 / 2 is 3.
constexpr uint32_t Ref(size_t index)
{
    return static_cast<uint32_t>(2 * index + 1);
}

/// One list of the file. A record has its number at once, and is written when the list's turn
/// comes; it may then still add records to the later lists.
class RecordList {
public:
    using Write = std::function<void()>;

    uint32_t Add(Write write)
    {
        m_records.push_back(std::move(write));
        return GetCount() - 1;
    }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_records.size()); }

    void WriteTo(ChunkWriter& out) const
    {
        // The count goes out before the records run. A record must therefore not add to its own
        // list: the count would be short, and the vector could reallocate during the loop.
        out.U32(GetCount());
        for (const Write& write : m_records) {
            write();
        }
    }

private:
    std::vector<Write> m_records;
};

/// Each Add function adds a record with all that it refers to, and returns the reference word.
class AnimDefWriter {
public:
    // Serves for one definition only, since the output, the lists and the pools keep their
    // contents afterwards.
    ChunkWriter Write(const AnimDefSpec& definition)
    {
        m_out.AddSymbol("");
        m_out.U32(0).U32(0).S32(definition.initialState).Zeros(9 * sizeof(float));
        m_out.U32(definition.states.size());
        for (const StateSpec& state : definition.states) {
            WriteState(state);
        }
        // Named masks get the first mask numbers, because the masks of clips are added only when
        // the clip records are written.
        for (const auto& [name, mask] : definition.namedMasks) {
            const uint32_t index = AddMask(mask) / 2;
            m_maskNames.Add([=, this] { m_out.Name(name).U32(index); });
        }

        // The order is that of the file, and also lets records add to what follows: clips add
        // reels, masks, noise and root motions, and blends add root motions. Moving a list ahead
        // of one that feeds it would lose records.
        WriteLists({&m_subConditions, &m_sequences, &m_steps, &m_clips, &m_mergedReels, &m_reels,
                    &m_masks});
        // The mask records fill this pool as they are written, so its size is known only now.
        m_out.U32(m_maskPool.size()).Raw(m_maskPool);
        // A list without records still writes its count of zero.
        const RecordList none;
        WriteLists({&m_maskNames, &m_noiseLists, &none});
        m_out.U32(definition.states.size());
        for (size_t i = 0; i < definition.states.size(); ++i) {
            m_out.Name(definition.states[i].name).U32(i);
        }
        // Both pools are complete here because parameters are added while the states are written,
        // never from a queued record.
        m_out.U32(m_words.size()).Floats(m_words);
        m_out.U32(m_strings.GetSize()).Raw(m_strings.GetBytes());
        WriteLists({&none, &m_blends, &m_roots, &m_eventLists, &m_params});
        return m_out.U32(0);
    }

private:
    void WriteLists(std::initializer_list<const RecordList*> lists)
    {
        for (const RecordList* list : lists) {
            list->WriteTo(m_out);
        }
    }

    void WriteState(const StateSpec& state)
    {
        m_out.U32(state.transitions.size());
        for (const auto& [condition, actions] : state.transitions) {
            // Adding parameters, blends or sequences only queues records and fills pools. It
            // writes nothing to `m_out`, so it can happen in the middle of a state.
            m_out.U32(AddParams(condition.params)).S32(condition.function).U32(actions.size());
            for (const ActionSpec& action : actions) {
                WriteAction(action);
            }
        }
        m_out.U32(AddParams(state.whileCondition.params)).S32(state.whileCondition.function);
        m_out.S32(state.fallback).U32(AddBlend(state.defaultBlend)).U32(kNoRef).Name(state.name);
    }

    void WriteAction(const ActionSpec& action)
    {
        const bool plays =
            action.type == ActionType::PlaySequence || action.type == ActionType::RestartLayer;
        m_out.U32(static_cast<uint32_t>(action.type));
        // The field holds a sequence index for actions that play and a state number for the rest.
        // The last field is shared in the same way, by function and layer.
        m_out.S32(plays ? AddSequence(action) / 2 : action.state);
        m_out.U32(AddBlend(action.blend)).U32(AddParams(action.params));
        m_out.S32(action.type == ActionType::Call ? action.function : action.layer);
    }

    uint32_t AddSequence(const ActionSpec& action)
    {
        // Taken before the steps are added, as they must lie together from here to the terminator.
        // A first sequence with one step fills steps 0 and 1, so the next begins at Ref(2) = 5.
        const uint32_t first = Ref(m_steps.GetCount());
        for (const StepSpec& step : action.steps) {
            const uint32_t clip = AddClip(step.clip) / 2;
            const uint32_t blend = AddBlend(step.blend);
            m_steps.Add([=, this] { m_out.U32(clip).U32(blend); });
        }
        // A clip index of -1 ends the sequence, whose record holds no step count.
        m_steps.Add([this] { m_out.S32(-1).U32(kNoRef); });
        const uint32_t events = AddEvents(action.sequenceEvents);
        return Ref(m_sequences.Add([=, this] { m_out.U32(first).U32(events).Name(""); }));
    }

    uint32_t AddClip(const ClipSpec& clip)
    {
        // Events and blends are added now, not in the closure: their parameters may add
        // sub-conditions, and that list is written before the clips.
        const uint32_t events = AddEvents(clip.events);
        const uint32_t blend = AddBlend(clip.blend);
        return Ref(m_clips.Add([&, events, blend] {
            m_out.Floats({clip.in, clip.out, clip.speed}).U32(AddReel(clip));
            m_out.U32(events).U32(AddRoot(clip.linearRoot));
            m_out.U32(blend).U32(clip.mask ? AddMask(*clip.mask) : kNoRef);
            m_out.U32(AddNoise(clip.noise)).Name(clip.reel);
        }));
    }

    uint32_t AddReel(const ClipSpec& clip)
    {
        // Nothing is shared between clips: two that name the same reel get a record each. A merged
        // reel writes both reel names but not the clip's cell group.
        if (clip.mergedWith.empty()) {
            return Ref(m_reels.Add([&] { m_out.Name(clip.reel).Name(clip.cellGroup); }));
        }
        return Ref(kFirstMergedReel + m_mergedReels.Add([&] {
            m_out.U32(0).Name(clip.reel).Name("").Name(clip.mergedWith).Name("");
        }));
    }

    uint32_t AddMask(const MaskSpec& mask)
    {
        return Ref(m_masks.Add([&] {
            m_out.U8(mask.animatedBonesOnly).U8(!mask.name.empty()).U8(mask.defaultValue);
            m_out.U16(mask.values.size());
            // An unnamed mask stores where its values start in the pool, so the size must be read
            // before they are appended: after a first mask of three values the next one starts at
            // 3.
            mask.name.empty() ? m_out.U32(m_maskPool.size()) : m_out.Name(mask.name);
            m_maskPool.insert(m_maskPool.end(), mask.values.begin(), mask.values.end());
        }));
    }

    uint32_t AddNoise(const std::vector<BoneNoise>& bones)
    {
        return bones.empty() ? kNoRef : Ref(m_noiseLists.Add([&] {
            m_out.U32(bones.size());
            for (const auto& [boneId, modes, noise] : bones) {
                m_out.U16(boneId).U16(modes).Vector3(noise.amplitude).Vector3(noise.offset);
                m_out.Vector3(noise.min).Vector3(noise.max).Vector3(noise.frequency);
            }
        }));
    }

    uint32_t AddBlend(const std::optional<BlendSpec>& blend)
    {
        if (!blend) {
            return kNoRef;
        }
        const uint32_t events = AddEvents(blend->events);
        return Ref(m_blends.Add([&, events] {
            m_out.Float(blend->duration).U32(AddRoot(blend->root)).U32(events).S32(blend->curve);
        }));
    }

    uint32_t AddRoot(const std::optional<RootMotion>& root)
    {
        return !root ? kNoRef : Ref(m_roots.Add([&] {
            m_out.Vector3(root->translation).Vector3(root->rotation).Vector3(root->scale);
        }));
    }

    uint32_t AddEvents(const std::vector<EventSpec>& events)
    {
        // The parameters are added before the event record is queued, and the closure copies this
        // vector because it is gone by the time the record is written.
        std::vector<uint32_t> params;
        for (const EventSpec& event : events) {
            params.push_back(AddParams(event.params));
        }
        return events.empty() ? kNoRef : Ref(m_eventLists.Add([&, params] {
            m_out.U32(events.size());
            for (size_t i = 0; i < events.size(); ++i) {
                m_out.Float(events[i].time).U32(events[i].mustFire);
                m_out.S32(events[i].function).U32(params[i]);
            }
        }));
    }

    uint32_t AddParams(const ParamSpecs& params)
    {
        // Sub-conditions add parameters of their own, which must not come between these.
        std::vector<uint32_t> words;
        for (const ParamSpec& param : params) {
            words.push_back(AddValue(param));
        }
        // Taken after the values, which may have added parameters. With {condition with one
        // parameter, 5}, the nested parameter becomes number 0 and these two become 1 and 2, so
        // the result is Ref(1) = 3.
        const uint32_t first = params.empty() ? kNoRef : Ref(m_params.GetCount());
        for (size_t i = 0; i < params.size(); ++i) {
            m_params.Add([this, &param = params[i], word = words[i]] {
                const bool named =
                    param.type == ParamType::Sound || param.type == ParamType::Effect;
                m_out.U32(static_cast<uint32_t>(param.type));
                // Sounds and effects are stored by name, and their word is ignored.
                named ? m_out.Name(param.text) : m_out.U32(word);
            });
        }
        return first;
    }

    uint32_t AddValue(const ParamSpec& param)
    {
        switch (param.type) {
        case ParamType::Text:
            m_strings.Text(param.text);
            // Points at the first character, stepping back over the text and its terminator: "ab"
            // in an empty pool leaves a size of 3, and 3 - 2 - 1 = 0.
            return Ref(m_strings.GetSize() - param.text.size() - 1);
        case ParamType::FirstWordList:
            m_words.insert(m_words.end(), {param.vector.x, param.vector.y, param.vector.z});
            // The reference counts floats, not vectors: the second vector starts at float 3 and
            // gets word 7.
            return Ref(m_words.size() - 3);
        case ParamType::SubCondition: {
            const uint32_t params = AddParams(param.condition->params);
            return Ref(m_subConditions.Add(
                [&, params] { m_out.U32(params).S32(param.condition->function); }));
        }
        default:
            return param.word;
        }
    }

    ChunkWriter m_out;
    RecordList m_subConditions, m_sequences, m_steps, m_clips, m_mergedReels, m_reels, m_masks,
        m_maskNames, m_noiseLists, m_blends, m_roots, m_eventLists, m_params;
    Bytes m_maskPool;
    std::vector<float> m_words;
    ChunkWriter m_strings;
};

}  // namespace

// Defined here because ConditionSpec is still incomplete where the header declares this
// constructor. The condition is copied, so the caller's may be a temporary.
ParamSpec::ParamSpec(const ConditionSpec& value)
    : type(ParamType::SubCondition), condition(std::make_shared<ConditionSpec>(value))
{
}

ActionSpec PlayAction(ClipSpec clip)
{
    return {.steps = {{std::move(clip)}}};
}

ActionSpec GoToAction(int state)
{
    return {.type = ActionType::GoToState, .state = state};
}

ActionSpec CallAction(int function, ParamSpecs params)
{
    return {.type = ActionType::Call, .function = function, .params = std::move(params)};
}

StateSpec Doing(std::string name, std::vector<ActionSpec> actions)
{
    // The single transition keeps the default condition, kConditionAlways without parameters.
    return {std::move(name), {{.actions = std::move(actions)}}};
}

StateSpec Playing(std::string name, ClipSpec clip)
{
    return Doing(std::move(name), {PlayAction(std::move(clip))});
}

ChunkWriter WriteAnimDef(const AnimDefSpec& definition)
{
    return AnimDefWriter().Write(definition);
}

}  // namespace support
