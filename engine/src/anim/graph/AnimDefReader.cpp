/*
 * Loads an animation definition in two phases. First the lists are read in file order, and every
 * link to another record is noted as a field address and an index. Then Prepare lets the objects
 * do their own work, turns the noted links into pointers and checks that sequences end and
 * conditions are finite. The result is true only if both phases succeed. Since noted addresses
 * point into the records, a list gets its final size before its records are read.
 */
#include "anim/graph/AnimDefReader.h"

#include "anim/AnimManager.h"
#include "files/resource/ResourceInput.h"

namespace qelAnim {
namespace {

/// Reel numbers from here on are those of the merged reels.
constexpr uint32_t kFirstMergedReel = 0x4000;

/// Bounds the work of a combined condition, and so rules out one that contains itself.
constexpr int kMaxConditionNodes = 256;

// Walks the operands depth first and takes one from a budget shared by the whole walk for each
// operand, missing ones included. A Not that has itself as operand uses up all 256 and fails on
// the next step, which also bounds the recursion. An operand reached by two paths is counted
// twice. The root itself is not counted.
bool IsFiniteTree(const AnimSubCondition* condition, int& nodesLeft)
{
    for (int i = 0; condition && i < CountOperands(condition->function); ++i) {
        if (--nodesLeft < 0 || !IsFiniteTree(condition->params.GetSubCondition(i), nodesLeft)) {
            return false;
        }
    }
    return true;
}

/// Records refer to lists that come later in the file. So each reference is noted as it is read and
/// resolved at the end, in the list that its field's type stands for. No list moves meanwhile.
class AnimDefReader {
public:
    AnimDefReader(ResourceInput& input, AnimManager& manager, AnimDefData& data)
        : m_input(input), m_manager(manager), m_functions(manager.GetFunctions()), m_data(data)
    {
    }

    bool ReadAll()
    {
        m_data.initialState = m_input.ReadS32();
        m_input.ReadFloats(m_data.headerFloats);
        m_data.headerFloat = m_input.ReadFloat();
        Read(m_data.states);
        Read(m_data.subConditions);
        Read(m_data.sequences);
        Read(m_data.steps);
        Read(m_data.clips);
        // Merged reels come before the plain ones in the file. That works because each holds the
        // names of its two parts rather than indices into the list of reels.
        ReadReels(m_data.mergedReels, &AnimDefReader::ReadMergedReel);
        ReadReels(m_data.reels, &AnimDefReader::ReadReelReference);
        Read(m_data.masks);
        ReadPool(m_data.maskPool);
        Read(m_data.maskNames);
        Read(m_data.noiseLists);
        Read(m_data.maskFunctions);
        ReadStateNames();
        ReadPool(m_data.words);
        ReadPool(m_data.stringPool);
        Read(m_data.objects);
        Read(m_data.blends);
        Read(m_data.rootRecords);
        Read(m_data.eventLists);
        Read(m_data.params);
        m_data.finalWord = m_input.ReadU32();
        // Prepare follows references, so it runs only when all reads have succeeded.
        return !m_input.HasFailed() && m_input.Require(Prepare());
    }

private:
    // One noted link. `field` has lost its type, and `resolve` is the function that knows it.
    struct Reference {
        void* field;
        uint32_t index;
        bool (*resolve)(AnimDefReader& reader, void* field, uint32_t index);
    };

    /// No record is smaller than a word.
    static constexpr uint32_t kLeastRecordSize = 4;

    // References.

    template <class Field>
    void Refer(Field& field, uint32_t index)
    {
        // The lambda captures nothing, so it converts to a plain function pointer and links of all
        // field types fit in one list. Its cast restores the type that went in, and that type
        // selects the Resolve overload.
        m_references.PushBack({&field, index, [](AnimDefReader& reader, void* to, uint32_t at) {
                                   return reader.Resolve(*static_cast<Field*>(to), at);
                               }});
    }

    /// Stored as twice the index plus one; 0 for none.
    template <class Field>
    void ReadRef(Field& field)
    {
        // A stored 7 gives index 3. For 0 nothing is noted, and the field keeps its initial value.
        if (const uint32_t word = m_input.ReadU32()) {
            Refer(field, word >> 1);
        }
    }

    /// Stored as the index; negative for none.
    template <class Field>
    void ReferIfAny(Field& field, int32_t index)
    {
        if (index >= 0) {
            Refer(field, index);
        }
    }

    // Picks the list by record type from a tuple of references. Each type may occur only once in
    // the tuple, or std::get does not compile. A new kind of record that others refer to must be
    // added here, unless it gets its own Resolve overload as states and objects do.
    template <class Record>
    const Array<Record>& ListOf() const
    {
        const auto lists =
            std::tie(m_data.subConditions, m_data.sequences, m_data.steps, m_data.clips,
                     m_data.masks, m_data.noiseLists, m_data.maskFunctions, m_data.blends,
                     m_data.rootRecords, m_data.eventLists);
        return std::get<AnimDefData::List<Record>&>(lists);
    }

    template <class Record>
    bool Resolve(const Record*& field, uint32_t index) const
    {
        field = FindRecord(ListOf<Record>(), index);
        return field != nullptr;
    }

    /// A number beyond the states is one more way to say none.
    bool Resolve(const AnimState*& field, uint32_t index) const
    {
        field = FindRecord(m_data.states, index);
        return true;
    }

    // Fails only when the index has no entry. An entry whose builder produced nothing is accepted
    // and gives a null pointer.
    bool Resolve(const AnimObject*& field, uint32_t index) const
    {
        const auto* entry = FindRecord(m_data.objects, index);
        field = entry ? entry->get() : nullptr;
        return entry != nullptr;
    }

    bool Resolve(RefPtr<AnimReel>& field, uint32_t index) const
    {
        // Index 5 means the sixth plain reel, and 0x4002 the third merged one. An entry that holds
        // no reel still counts as found, so a reel that could not be located does not make the
        // definition invalid.
        const auto* entry = index < kFirstMergedReel
                                ? FindRecord(m_data.reels, index)
                                : FindRecord(m_data.mergedReels, index - kFirstMergedReel);
        field = entry ? *entry : nullptr;
        return entry != nullptr;
    }

    bool Resolve(AnimParams& field, uint32_t index) const
    {
        // The file gives only the place of the first parameter, so the field receives everything
        // from there to the end of the list: index 7 of 10 gives three parameters. An index at or
        // past the end gives none and fails.
        const auto params = TailOf(m_data.params, index);
        field = AnimParams(params);
        return !params.empty();
    }

    bool Resolve(AnimParam::Words& field, uint32_t index) const
    {
        field = TailOf(m_data.words, index);
        return !field.empty();
    }

    bool Resolve(const char*& field, uint32_t offset) const
    {
        const auto text = TailOf(m_data.stringPool, offset);
        field = text.data();
        // Without a terminator inside the pool, readers of the text would run past its end. An
        // offset past the end gives an empty span and fails here too.
        return std::ranges::find(text, '\0') != text.end();
    }

    /// A mask's values, which have their size already.
    bool Resolve(Array<int8_t>& values, uint32_t offset) const
    {
        const auto pool = TailOf(m_data.maskPool, offset);
        // The size was set when the mask was read. It must be compared before the copy, which does
        // no checking itself.
        if (pool.size() < values.GetCount()) {
            return false;
        }
        std::copy_n(pool.begin(), values.GetCount(), values.begin());
        return true;
    }

    template <class T>
    static std::span<const T> TailOf(const Array<T>& list, uint32_t index)
    {
        // The index is clamped because subspan is undefined for an offset beyond the size. Callers
        // see an empty span instead.
        return std::span<const T>(list).subspan(std::min(index, list.GetCount()));
    }

    // The order matters. Objects are prepared while the references are still unresolved, and the
    // two checks come last because they follow resolved pointers. The first failure stops the
    // rest, so after a false result some fields may still be unresolved.
    bool Prepare()
    {
        for (const auto& object : m_data.objects) {
            if (object) {
                object->Prepare(m_data);
            }
        }
        const auto resolves = [this](const Reference& reference) {
            return reference.resolve(*this, reference.field, reference.index);
        };
        // A sequence stores only its first step, so some step from there to the end of the whole
        // list must lack a clip to mark the end. Otherwise a walk along the steps would leave the
        // list. A sequence without steps passes.
        const auto ends = [this](const AnimSequence& sequence) {
            return !sequence.steps ||
                   std::any_of(sequence.steps, std::as_const(m_data.steps).end(),
                               [](const AnimSequenceStep& step) { return !step.clip; });
        };
        const auto isFinite = [](const AnimSubCondition& condition) {
            int nodesLeft = kMaxConditionNodes;
            return IsFiniteTree(&condition, nodesLeft);
        };
        return std::ranges::all_of(m_references, resolves) &&
               std::ranges::all_of(m_data.sequences, ends) &&
               std::ranges::all_of(m_data.subConditions, isFinite);
    }

    // Lists.

    template <class Record>
    void Read(Array<Record>& records)
    {
        // Sized once, before the first record is read: growing the list record by record could
        // move fields whose addresses are already noted.
        records.Resize(m_input.ReadCount(kLeastRecordSize));
        for (Record& record : records) {
            Read(record);
        }
    }

    // Copies the elements as one block of bytes, so `T` must have the same layout as in the file.
    template <class T>
    void ReadPool(Array<T>& pool)
    {
        pool.Resize(m_input.ReadCount(sizeof(T)));
        m_input.Read(pool.GetData(), pool.GetCount() * sizeof(T));
    }

    void ReadStateNames()
    {
        for (uint32_t count = m_input.ReadCount(kLeastRecordSize); count > 0; --count) {
            // The name needs its own statement. Within one assignment the right side is evaluated
            // first, and the number would be read before the name.
            const Symbol name = m_input.ReadSymbol();
            m_data.stateNames[name] = m_input.ReadU32();
        }
    }

    // Reels.

    void ReadReels(Array<RefPtr<AnimReel>>& reels, RefPtr<AnimReel> (AnimDefReader::*readOne)())
    {
        reels.Resize(m_input.ReadCount(kLeastRecordSize));
        for (RefPtr<AnimReel>& reel : reels) {
            // A reel that is not found still takes its place as null, so the indices of those
            // after it stay right.
            reel = (this->*readOne)();
        }
    }

    RefPtr<AnimReel> ReadReelReference()
    {
        const Symbol name = m_input.ReadSymbol();
        const Symbol cellGroup = m_input.ReadSymbol();
        // Both symbols have been read by now, whichever way the reel is found. Without a cell
        // group the manager looks it up by name; with one, the lookup function does, if one is
        // set.
        if (cellGroup.IsEmpty()) {
            return m_manager.FindAnimReel(name);
        }
        const auto find = m_manager.GetLookups().findCellGroupReel;
        return find ? find(cellGroup, name) : nullptr;
    }

    RefPtr<AnimReel> ReadMergedReel()
    {
        // An unused entry ends after this word, so no names may be read for it.
        if (const bool isUnused = m_input.ReadU32() != 0; isUnused) {
            return nullptr;
        }
        // Both references are read before either is tested. Returning after a missing first one
        // would leave the second in the input and shift everything that follows.
        const RefPtr<AnimReel> first = ReadReelReference();
        const RefPtr<AnimReel> second = ReadReelReference();
        if (!first || !second) {
            return nullptr;
        }
        // A merged reel already known under the joined name is shared rather than built again.
        if (auto known = m_manager.FindAnimReel(MergedAnimReel::JoinNames(*first, *second))) {
            return known;
        }
        return MakeRef<MergedAnimReel>(AllocKind::AnimReel, *first, *second, &m_manager);
    }

    // Records.

    void Read(AnimState& state)
    {
        Read(state.transitions);
        Read(state.whileCondition);
        // Read in any case to stay in step with the file, but used only when there is a while
        // condition.
        const int32_t fallback = m_input.ReadS32();
        if (state.whileCondition.function) {
            ReferIfAny(state.fallback, fallback);
        }
        ReadRef(state.defaultBlend);
        ReadRef(state.object);
        state.name = m_input.ReadSymbol();
    }

    void Read(AnimTransition& transition)
    {
        Read(transition.condition);
        Read(transition.actions);
    }

    void Read(AnimSubCondition& condition)
    {
        ReadRef(condition.params);
        condition.function = m_functions.GetCondition(m_input.ReadS32());
    }

    void Read(AnimAction& action)
    {
        action.type = ActionType{m_input.ReadU32()};
        // What the target means depends on the type: a sequence or a state in some cases, nothing
        // in others. Each case below then reads exactly one more value, even if only to discard
        // it, so that the next record starts in the right place.
        const int32_t target = m_input.ReadS32();
        ReadRef(action.blend);
        ReadRef(action.params);
        switch (action.type) {
        case ActionType::PlaySequence:
            ReferIfAny(action.sequence, target);
            m_input.ReadU32();
            break;
        case ActionType::GoToState:
            ReferIfAny(action.state, target);
            m_input.ReadU32();
            break;
        case ActionType::EnterStateOnLayer:
            ReferIfAny(action.state, target);
            // Layer 0 needs a target that exists. Actions are read as part of the states, but that
            // list already has its full size, so the check also works for states that come later.
            action.layer = m_input.ReadIndex(kLayerCount);
            // The first layer may not be stopped.
            m_input.Require(action.layer != 0 || FindRecord(m_data.states, target));
            break;
        case ActionType::RestartLayer:
            ReferIfAny(action.sequence, target);
            action.layer = m_input.ReadIndex(kLayerCount);
            break;
        case ActionType::MaskFunction:
            ReadRef(action.maskFunction);
            break;
        case ActionType::Call:
            action.function = m_functions.GetAction(m_input.ReadS32());
            break;
        }
    }

    void Read(AnimSequence& sequence)
    {
        ReadRef(sequence.steps);
        ReadRef(sequence.events);
        sequence.name = m_input.ReadSymbol();
    }

    void Read(AnimSequenceStep& step)
    {
        // A negative clip marks the end of a sequence. Its second word is still consumed, and the
        // null `clip` it leaves is what Prepare looks for.
        if (const int32_t clip = m_input.ReadS32(); clip >= 0) {
            Refer(step.clip, clip);
            ReadRef(step.blend);
        } else {
            m_input.ReadU32();
        }
    }

    void Read(AnimClip& clip)
    {
        clip.in = m_input.ReadFloat();
        clip.out = m_input.ReadFloat();
        clip.speed = m_input.ReadFloat();
        ReadRef(clip.reel);
        ReadRef(clip.events);
        ReadRef(clip.linearRoot);
        ReadRef(clip.defaultBlend);
        ReadRef(clip.mask);
        ReadRef(clip.noise);
        clip.name = m_input.ReadSymbol();
    }

    void Read(BoneMask& mask)
    {
        mask.animatedBonesOnly = m_input.ReadU8() & 1;
        mask.isName = m_input.ReadU8() & 1;
        mask.defaultValue = static_cast<int8_t>(m_input.ReadU8());
        const uint16_t count = m_input.ReadU16();
        if (mask.isName) {
            mask.name = m_input.ReadSymbol();
        } else if (const uint32_t offset = m_input.ReadU32(); count > 0) {
            // The size must be set here, since resolving the reference copies as many values as
            // the array holds. The offset has been read even if the count is 0.
            mask.values.Resize(m_input.CheckCount(count, sizeof(int8_t)));
            Refer(mask.values, offset);
        }
    }

    // Braces evaluate from left to right, so the name is read before the number.
    void Read(MaskName& entry) { entry = {m_input.ReadSymbol(), m_input.ReadU32()}; }

    void Read(MaskFunction& entry)
    {
        entry.function = m_functions.GetFunction1(m_input.ReadS32());
        ReadRef(entry.mask);
    }

    void Read(BoneNoise& bone)
    {
        bone.boneId = m_input.ReadU16();
        bone.modes = m_input.ReadU16();
        // The names are bound by reference, so the loop fills the record itself, in file order.
        auto& [amplitude, offset, min, max, frequency] = bone.noise;
        for (Vec4* vector : {&amplitude, &offset, &min, &max, &frequency}) {
            m_input.ReadVector3(*vector);
        }
    }

    void Read(std::unique_ptr<AnimObject>& object)
    {
        // The builder reads the object's own data from the input, so it must consume exactly that.
        // For a number without a builder nothing more is read, and the entry stays null.
        if (const AnimObjectBuilder build = m_functions.GetObjectBuilder(m_input.ReadS32())) {
            object = build(m_input);
        }
    }

    void Read(AnimBlend& blend)
    {
        blend.duration = m_input.ReadFloat();
        ReadRef(blend.root);
        ReadRef(blend.events);
        blend.curve = BuiltinBlendCurve(m_input.ReadS32());
    }

    void Read(RootMotion& motion)
    {
        m_input.ReadVector3(motion.translation);
        m_input.ReadVector3(motion.rotation);
        m_input.ReadVector3(motion.scale);
    }

    void Read(AnimEventList& list) { Read(list.events); }

    void Read(AnimEvent& event)
    {
        event.time = m_input.ReadFloat();
        event.flags = m_input.ReadU32();
        event.function = m_functions.GetEvent(m_input.ReadS32());
        ReadRef(event.params);
    }

    // A parameter is a type and one value. The emplace calls come first because the noted address
    // lies inside the variant: the chosen alternative must stay in place until the references are
    // resolved. Sounds and effects are looked up by name at once instead.
    void Read(AnimParam& param)
    {
        param.type = ParamType{m_input.ReadU32()};
        switch (param.type) {
        case ParamType::Text:
            return ReadRef(param.value.emplace<const char*>());
        case ParamType::Blend:
            return ReadRef(param.value.emplace<const AnimBlend*>());
        case ParamType::SubCondition:
            return ReadRef(param.value.emplace<const AnimSubCondition*>());
        case ParamType::Sound:
            return param.SetSound(ReadResource(m_manager.GetLookups().findSound));
        case ParamType::Effect:
            return param.SetEffect(ReadResource(m_manager.GetLookups().findEffect));
        default:
            if (param.type >= ParamType::FirstWordList) {
                return ReadRef(param.value.emplace<AnimParam::Words>());
            }
            param.value.emplace<uint32_t>(m_input.ReadU32());
        }
    }

    RefPtr<RefCounted> ReadResource(RefPtr<RefCounted> (*find)(const Symbol&))
    {
        // Read even when there is no lookup function, to stay in step with the file.
        const Symbol name = m_input.ReadSymbol();
        return find && !name.IsEmpty() ? find(name) : nullptr;
    }

    ResourceInput& m_input;
    AnimManager& m_manager;
    const AnimFunctionTable& m_functions;
    AnimDefData& m_data;
    Array<Reference> m_references{AllocKind::Animation};
};

}  // namespace

bool ReadAnimDefData(ResourceInput& input, AnimManager& manager, AnimDefData& data)
{
    // The noted references last only for this call. The pointers they leave in `data` lead into
    // its own lists, which must not be resized afterwards.
    return AnimDefReader(input, manager, data).ReadAll();
}

}  // namespace qelAnim
