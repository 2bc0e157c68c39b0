#include "core/math/Scalar.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptArithmetic.h"
#include "script/ScriptArray.h"
#include "script/ScriptCallStack.h"
#include "script/ScriptExec.h"
#include "script/ScriptFrame.h"
#include "script/ScriptIdioms.h"
#include "script/ScriptMap.h"
#include "script/ScriptObject.h"

#include <array>
#include <bit>
#include <functional>
#include <initializer_list>
#include <limits>

namespace qelScript {
namespace {

using Byte = uint8_t;
using SymbolIndex = uint16_t;
using Word = uint32_t;

template <class T>
ScriptWord Load(const void* address)
{
    return ScriptWord::FromBits(address ? *static_cast<const T*>(address) : 0);
}

std::byte* Offset(std::byte* base, uint32_t offset)
{
    return base ? base + offset : nullptr;
}

// The helpers that are out of line keep the interpreter's loop small.

[[gnu::noinline]] void* FindValue(ScriptWord map, ScriptWord key)
{
    return map.IsNull() || key.AsSymbolIndex() == 0
               ? nullptr
               : map.AsAddress<ScriptMap>()->Find(key.AsSymbol());
}

[[gnu::noinline]] void* InsertValue(ScriptWord map, ScriptWord key)
{
    return map.IsNull() || key.AsSymbolIndex() == 0
               ? nullptr
               : map.AsAddress<ScriptMap>()->Insert(key.AsSymbol());
}

void* GetValueAt(ScriptWord map, ScriptWord position)
{
    return map.IsNull() ? nullptr : map.AsAddress<ScriptMap>()->GetValueAt(position.AsInt());
}

[[gnu::noinline]] void StoreSymbol(void* address, ScriptWord value)
{
    *static_cast<Symbol*>(address) = value.AsSymbol();
}

void StoreReference(void* address, ScriptWord value)
{
    *static_cast<ScriptRef<GCObject>*>(address) = value.AsAddress<GCObject>();
}

template <class T>
void StorePlain(void* address, ScriptWord value)
{
    *static_cast<T*>(address) = static_cast<T>(value.GetBits());
}

template <class Container>
void AssignContainer(void* address, ScriptWord source)
{
    Container* destination = *static_cast<ScriptRef<Container>*>(address);
    if (destination && !source.IsNull()) {
        destination->Assign(*source.AsAddress<Container>());
    }
}

/// The operands of an assignment between two addresses.
struct Transfer {
    std::byte* destination;
    const std::byte* source;

    bool IsComplete() const { return destination && source; }
    bool IsWorthCopying() const { return IsComplete() && destination != source; }
};

template <class T>
[[gnu::noinline]] void CopyElements(Transfer transfer, uint32_t count)
{
    if (transfer.IsWorthCopying()) {
        std::copy_n(reinterpret_cast<const T*>(transfer.source), count,
                    reinterpret_cast<T*>(transfer.destination));
    }
}

void Assign(NativeTypeDescriptor* descriptor, Transfer transfer)
{
    if (descriptor && transfer.IsComplete()) {
        descriptor->Assign(transfer.destination, transfer.source);
    }
}

void Assign(const ScriptStructDecl* decl, Transfer transfer)
{
    if (transfer.IsComplete()) {
        decl->AssignValue(transfer.destination, transfer.source);
    }
}

[[gnu::noinline]] void AssignElements(auto* layout, Transfer transfer, uint32_t count)
{
    for (uint32_t i = 0; layout && transfer.IsWorthCopying() && i < count; ++i) {
        const uint32_t offset = i * layout->GetSize();
        Assign(layout, {transfer.destination + offset, transfer.source + offset});
    }
}

[[gnu::noinline]] ScriptWord Cast(ScriptWord value, ScriptWord className)
{
    const auto* object = value.AsAddress<ScriptObject>();
    return object && object->IsA(className.AsSymbol()) ? value : ScriptWord();
}

/// Whether a method that the code names directly can run on this target.
bool CanRunOn(const ScriptMethod& method, void* target)
{
    if (!target) {
        return false;
    }
    return method.WorksOnValue() ? method.IsNative()
                                 : static_cast<ScriptObject*>(target)->GetData() != nullptr;
}

/// A state that the class does not know falls back on the default state, except for its body.
const ScriptMethod* FindInClass(const ScriptStateTables& tables, uint32_t state, uint32_t slot)
{
    if (tables.IsEmpty() || slot >= tables[ScriptObject::kDefaultState].GetSlotCount()) {
        return nullptr;
    }
    if (state < tables.GetCount()) {
        return tables[state].Get(slot);
    }
    return slot == ScriptStateTable::kBodySlot ? nullptr
                                               : tables[ScriptObject::kDefaultState].Get(slot);
}

/// Runs the top frame until its thread yields or the bottom frame ends. A call goes on in the
/// frame it pushes, and a return in the caller, as the thread would run them one after the other.
/// It is made on the stack and inlined whole, so that its members live in registers; the frame
/// sees them again, and the thread its top frame, whenever other code may look.
class Interpreter {
public:
    /// `Leave`: the top frame ends, or has been finished.
    enum class Flow { Continue, Yield, Leave };

    /// The frame's thread is the innermost scope's.
    explicit Interpreter(ScriptFrame& frame) : m_frame(&frame), m_locals(frame.GetLocals()) {}

    /// It runs the thread's top frame, which is not finished.
    friend class qelScript::ScriptExec;

private:
    /// What a call instruction is aimed at. There is no method when the call is to be dropped.
    struct Callee {
        const ScriptFunctionDecl* decl;
        const ScriptMethod* method;
        void* self;
        /// The method's first instruction, where there is a method.
        const uint32_t* code;
        /// Whether `self` is the calling frame's own object, which its thread holds already.
        bool isCallersSelf = false;
        /// The operand slots that a call to the method takes, where the selection knows them; else
        /// `ScriptFrame::kMethodsArgumentWords`.
        uint32_t argumentWordCount = ScriptFrame::kMethodsArgumentWords;
        /// The declaration's found method where that is the method, with what it keeps of a plain
        /// call's frame.
        const ScriptFunctionDecl::FoundMethod* found = nullptr;
    };

    /// The plain instructions. The idioms have cases of their own in the dispatch, and each of
    /// their steps runs as one of these with a constant opcode.
    Flow Execute(Opcode opcode, Instruction instruction);
    /// The instruction at `m_next`.
    Flow ExecuteNext()
    {
        const Opcode opcode = PeekOpcode();
        return Execute(opcode, Fetch());
    }

    /// With a constant opcode, all that remains of `Execute` is the one case. Only the last step
    /// may leave the frame.
    template <size_t kIndex, size_t kStep>
    Flow ExecuteSteps(Instruction instruction)
    {
        constexpr Idiom kIdiom = kIdioms[kIndex];
        if constexpr (kStep + 1 < kIdiom.size() && kIdiom[kStep + 1] == Opcode::JumpIfFalse &&
                      IsTest(kIdiom[kStep])) {
            // Only the last step may jump.
            return TestThenJumpIfFalse<kIdiom[kStep]>(Fetch());
        }
        if constexpr (kIdiom[kStep] == Opcode::Jump) {
            m_next += instruction.GetSignedOperand();
            return RunLoopTest();
        }
        const Flow flow =
            ExecuteStep<kIdiom[kStep], StoresAtItsFirstAddress(kIdiom, kStep)>(instruction);
        if constexpr (kStep + 1 < kIdiom.size()) {
            if constexpr (kIdiom[kStep + 1] != Opcode::Nop) {
                return flow == Flow::Continue ? ExecuteSteps<kIndex, kStep + 1>(Fetch()) : flow;
            }
        }
        return flow;
    }

    /// Whether the store at `step` goes to the address of a local or a member that the idiom's
    /// first step pushed, which is never null.
    static constexpr bool StoresAtItsFirstAddress(const Idiom& idiom, size_t step)
    {
        using enum Opcode;
        if (idiom[0] != LocalAddress && idiom[0] != MemberAddress) {
            return false;
        }
        int depth = 1;
        for (size_t i = 1; i < step; ++i) {
            switch (idiom[i]) {
            case LocalWord:
            case MemberWord:
            case PushInt:
            case PushWord:
                ++depth;
                break;
            case AddInt:
            case SubtractInt:
            case MultiplyInt:
                --depth;
                break;
            default:
                return false;
            }
            if (depth < 2) {
                return false;
            }
        }
        return depth == 2;
    }
    /// Whether the idiom is a loop's test: a local against a value, and the jump out of the loop.
    static constexpr bool IsLoopTest(const Idiom& idiom)
    {
        const auto end = std::ranges::find(idiom, Opcode::Nop);
        return idiom[0] == Opcode::LocalWord && end - idiom.begin() >= 3 &&
               end[-1] == Opcode::JumpIfFalse && IsTest(end[-2]);
    }
    /// An idiom that ends in a jump is a loop's step, as a rule, and its jump goes back to the
    /// loop's test, which then runs at once rather than through the dispatch.
    template <size_t kIndex = 0>
    Flow RunLoopTest()
    {
        if constexpr (kIndex == kIdioms.size()) {
            return Flow::Continue;
        } else if constexpr (IsLoopTest(kIdioms[kIndex])) {
            if (PeekOpcode() == IdiomOpcode(kIndex)) {
                return ExecuteSteps<kIndex, 0>(Fetch());
            }
            return RunLoopTest<kIndex + 1>();
        } else {
            return RunLoopTest<kIndex + 1>();
        }
    }

    /// One step of an idiom. A store to an address that the idiom pushed need not test it.
    template <Opcode kOpcode, bool kStoresAtItsFirstAddress>
    Flow ExecuteStep(Instruction instruction)
    {
        if constexpr (kOpcode == Opcode::StoreWord && kStoresAtItsFirstAddress) {
            const ScriptWord value = Pop();
            StorePlain<Word>(Pop().AsAddress(), value);
            return Flow::Continue;
        } else {
            return Execute(kOpcode, instruction);
        }
    }

    // The code

    Instruction Fetch() { return Instruction(*m_next++); }
    /// The next instruction's opcode, read as the byte that it is, which spares the dispatch the
    /// shift and the widening of the word's top byte.
    Opcode PeekOpcode() const
    {
        static_assert(std::endian::native == std::endian::little);
        constexpr size_t kTopByte = sizeof(*m_next) - 1;
        return Opcode(reinterpret_cast<const Byte*>(m_next)[kTopByte]);
    }
    template <class T>
    T* FetchPointer()
    {
        return WordToAddress<T>(*m_next++);
    }

    // The operands

    // A popped slot keeps its value, since a byte or symbol pushed into it later writes only its
    // low bits, and so does a boolean result over its left operand.

    void Push(ScriptWord value) { *m_below++ = std::exchange(m_top, value); }
    template <class T>
    void PushNarrow(T value)
    {
        *m_below++ = m_top;
        m_top = WithLowBits(*m_below, value);
    }
    ScriptWord Pop()
    {
        *m_below = m_top;
        return std::exchange(m_top, *--m_below);
    }

    template <class T>
    static ScriptWord WithLowBits(ScriptWord word, T value)
    {
        constexpr Word kMask = std::numeric_limits<T>::max();
        return ScriptWord::FromBits((word.GetBits() & ~kMask) | Word(value));
    }

    template <class T>
    static T Unpack(ScriptWord word)
    {
        if constexpr (std::is_same_v<T, float>) {
            return word.AsFloat();
        } else if constexpr (std::is_same_v<T, bool>) {
            return word.AsBool();
        } else {
            return static_cast<T>(word.GetBits());
        }
    }

    /// Floats overflow to the largest one, as on the console.
    static ScriptWord Pack(float value) { return ScriptWord::FromFloat(Saturate(value)); }
    static ScriptWord Pack(std::integral auto value)
    {
        return ScriptWord::FromBits(static_cast<Word>(value));
    }

    template <class T>
    void Unary(auto operation)
    {
        m_top = Pack(operation(Unpack<T>(m_top)));
    }

    template <class T>
    void Binary(auto operation)
    {
        const T right = Unpack<T>(Pop());
        m_top = Pack(operation(Unpack<T>(m_top), right));
    }

    template <class From, class To>
    void Convert()
    {
        m_top = Pack(static_cast<To>(Unpack<From>(m_top)));
    }

    /// A boolean result goes into the low byte of its operand's slot. It is returned as well.
    template <class T>
    bool Test(auto predicate)
    {
        const bool result = predicate(Unpack<T>(m_top));
        m_top = WithLowBits(m_top, Byte(result));
        return result;
    }

    template <class T>
    bool Compare(auto predicate)
    {
        const T right = Unpack<T>(Pop());
        const bool result = predicate(Unpack<T>(m_top), right);
        m_top = WithLowBits(m_top, Byte(result));
        return result;
    }

    /// The instructions that leave a boolean result.
    static constexpr bool IsTest(Opcode opcode)
    {
        using enum Opcode;
        constexpr auto kTests = std::to_array(
            {LessInt, LessEqualInt, EqualWord, EqualByte, EqualSymbol, LessFloat, LessEqualFloat,
             EqualFloat, Not, And, Or, Xor, FloatToBool, IntToBool, SymbolToBool});
        return std::ranges::find(kTests, opcode) != kTests.end();
    }
    static constexpr bool IsUnaryTest(Opcode opcode)
    {
        using enum Opcode;
        return opcode == Not || opcode == FloatToBool || opcode == IntToBool ||
               opcode == SymbolToBool;
    }
    /// Runs one of them, and returns its result.
    template <Opcode kTest>
    bool Decide()
    {
        using enum Opcode;
        if constexpr (kTest == LessInt) {
            return Compare<int32_t>(std::less());
        } else if constexpr (kTest == LessEqualInt) {
            return Compare<int32_t>(std::less_equal());
        } else if constexpr (kTest == EqualWord) {
            return Compare<Word>(std::equal_to());
        } else if constexpr (kTest == EqualByte) {
            return Compare<Byte>(std::equal_to());
        } else if constexpr (kTest == EqualSymbol) {
            return Compare<SymbolIndex>(std::equal_to());
        } else if constexpr (kTest == LessFloat) {
            return Compare<float>(std::less());
        } else if constexpr (kTest == LessEqualFloat) {
            return Compare<float>(std::less_equal());
        } else if constexpr (kTest == EqualFloat) {
            return Compare<float>(std::equal_to());
        } else if constexpr (kTest == Not) {
            return Test<bool>(std::logical_not());
        } else if constexpr (kTest == And) {
            return Compare<bool>(std::logical_and());
        } else if constexpr (kTest == Or) {
            return Compare<bool>(std::logical_or());
        } else if constexpr (kTest == Xor) {
            return Compare<bool>(std::not_equal_to());
        } else if constexpr (kTest == FloatToBool) {
            return Test<float>(std::identity());
        } else if constexpr (kTest == IntToBool) {
            return Test<int32_t>(std::identity());
        } else {
            static_assert(kTest == SymbolToBool);
            return Test<SymbolIndex>(std::identity());
        }
    }
    /// A test and the jump that pops its result, with the jump taken on the result as it is
    /// worked out rather than as it is read back from the slot, which the compiler would not see
    /// through.
    template <Opcode kTest>
    Flow TestThenJumpIfFalse(Instruction jump)
    {
        const bool holds = Decide<kTest>();
        if constexpr (IsUnaryTest(kTest)) {
            Pop();
        } else {
            // The left operand came out of its slot, which holds it still: the result that the
            // jump pops goes into the slot's low byte alone.
            static_assert(std::endian::native == std::endian::little);
            *reinterpret_cast<Byte*>(m_below) = Byte(holds);
            m_top = *--m_below;
        }
        if (!holds) {
            m_next += jump.GetSignedOperand();
        }
        return Flow::Continue;
    }

    // Addresses for loads, which replace the top operand with what they read

    std::byte* InObject(uint32_t offset) const
    {
        const auto* object = m_top.AsAddress<ScriptObject>();
        return object ? Offset(object->GetData(), offset) : nullptr;
    }
    std::byte* InValue(uint32_t offset) const
    {
        return Offset(m_top.AsAddress<std::byte>(), offset);
    }
    std::byte* InArray(uint32_t elementSize) { return InValue(Pop().GetBits() * elementSize); }
    void* InMap(auto find)
    {
        const ScriptWord key = Pop();
        return find(m_top, key);
    }

    template <class T>
    void PushFrom(const std::byte* address)
    {
        if constexpr (std::is_same_v<T, Word>) {
            Push(ScriptWord::FromBits(*reinterpret_cast<const T*>(address)));
        } else {
            PushNarrow(*reinterpret_cast<const T*>(address));
        }
    }

    void OpenArray()
    {
        const auto* array = m_top.AsAddress<ScriptArray>();
        m_top = ScriptWord::FromAddress(array ? array->GetData() : nullptr);
        Push(ScriptWord::FromInt(array ? array->GetCount() : 0));
    }

    /// Nulls the address below the index, unless that is in range.
    void CheckIndex(uint32_t count)
    {
        if (m_top.GetBits() >= count) {
            m_below[-1] = {};
        }
    }

    /// The index takes the place of the count, or the address and the count become null.
    void CheckIndexAgainstCount()
    {
        const ScriptWord index = Pop();
        if (index.GetBits() < m_top.GetBits()) {
            m_top = index;
        } else {
            m_top = {};
            m_below[-1] = {};
        }
    }

    // Stores

    void Store(auto store)
    {
        const ScriptWord value = Pop();
        if (void* address = Pop().AsAddress()) [[likely]] {
            store(address, value);
        }
    }

    Transfer PopTransfer()
    {
        const auto* source = Pop().AsAddress<const std::byte>();
        return {Pop().AsAddress<std::byte>(), source};
    }

    // Calls

    ScriptObject& GetSelf() const { return m_frame->GetObject(); }

    Callee SelectDirect()
    {
        const auto* method = FetchPointer<const ScriptMethod>();
        return {method->GetDecl(), method, &GetSelf(), method->GetCode().data(), true};
    }
    Callee SelectDirectOnTarget()
    {
        const auto* method = FetchPointer<const ScriptMethod>();
        void* target = Pop().AsAddress();
        return {method->GetDecl(), CanRunOn(*method, target) ? method : nullptr, target,
                method->GetCode().data()};
    }
    Callee SelectInClass()
    {
        const auto* tables = FetchPointer<const ScriptStateTables>();
        const auto* decl = FetchPointer<const ScriptFunctionDecl>();
        const ScriptMethod* method =
            FindInClass(*tables, GetSelf().GetState(), decl->GetEventSlot());
        return {decl, method, &GetSelf(), method ? method->GetCode().data() : nullptr, true};
    }
    Callee SelectVirtual(ScriptObject* object)
    {
        const auto* decl = FetchPointer<const ScriptFunctionDecl>();
        if (!object || !object->GetData()) {
            return {decl, nullptr, nullptr, nullptr};
        }
        return SelectFound(decl, *object, object->GetState(), false);
    }
    Callee SelectVirtualOnTarget() { return SelectVirtual(Pop().AsAddress<ScriptObject>()); }
    /// While a frame runs, its object has data.
    Callee SelectVirtualOnSelf()
    {
        const auto* decl = FetchPointer<const ScriptFunctionDecl>();
        ScriptObject& self = GetSelf();
        return SelectFound(decl, self, ScriptObject::GetStateIn(self.GetData()), true);
    }
    /// The call of `decl` on `object` in `state`, with what the declaration found with its method.
    /// That record is the method's only where `FindMethod` found one, which is all that `Call`
    /// reads it for; where it found none, the record keeps no frame.
    static Callee SelectFound(const ScriptFunctionDecl* decl, ScriptObject& object, uint32_t state,
                              bool isCallersSelf)
    {
        const ScriptMethod* method = decl->FindMethod(*object.GetClass(), state);
        const auto& found = decl->GetFound();
        return {decl, method, &object, found.code, isCallersSelf, found.argumentWordCount, &found};
    }

    Flow Call(const Callee& callee)
    {
        if (const auto* found = callee.found) {
            // The found method keeps a frame only for a script's method, which needs no test but
            // whether its frame may go on the scratchpad.
            if (MayPlaceOnScratchpad(*found)) [[likely]] {
                if (auto* block = static_cast<std::byte*>(
                        Scratchpad::TakeWhole(found->plainFrameSize))) [[likely]] {
                    *m_below = m_top;
                    auto& self = *static_cast<ScriptObject*>(callee.self);
                    ScriptFrame* pushed = ScriptFrame::CreatePlainCallIn(
                        block, found->plainRow.shape, *m_frame, self, *callee.method, m_below + 1,
                        callee.argumentWordCount, m_next, callee.isCallersSelf);
                    return EnterNew(
                        *pushed, ScriptFrame::GetPlainStackBottom(*pushed, found->plainStackOffset),
                        callee.code, self, callee.isCallersSelf);
                }
            }
            if (callee.method && found->plainFrameSize == ScriptMethod::kPlainFrameUnknown) {
                ScriptFrame::KeepPlainFrame(*callee.decl, *callee.method);
            }
        }
        if (callee.method && !callee.method->IsNative()) [[likely]] {
            *m_below = m_top;
            auto& self = *static_cast<ScriptObject*>(callee.self);
            if (ScriptFrame* pushed = Thread().CallPlainly(
                    *m_frame, self, *callee.method, m_below + 1, callee.argumentWordCount, m_next,
                    callee.isCallersSelf)) [[likely]] {
                return EnterNew(*pushed, ScriptFrame::GetPlainStackBottom(*pushed, *callee.method),
                                callee.code, self, callee.isCallersSelf);
            }
        }
        Save();
        if (!callee.method) {
            m_frame->PopOperands(callee.decl->GetParameterCount() + callee.decl->ReturnsValue());
            return Reload();
        }
        const bool runsOn = Thread().Call(callee.self, *callee.method);
        if (ScriptFrame* pushed = Thread().GetTopFrame(); pushed != m_frame) {
            return Enter(*pushed);
        }
        const Flow flow = Reload();
        return runsOn ? flow : Flow::Leave;
    }

    /// Whether the frame of a plain call of the found method may go on the scratchpad. A found
    /// method is called only by a virtual call, which makes its caller a method that may be
    /// suspended; so a calling frame that ends plainly, and so lies whole on the scratchpad,
    /// belongs to a thread that puts such frames there, and the thread need not be asked.
    bool MayPlaceOnScratchpad(const ScriptFunctionDecl::FoundMethod& found) const
    {
        assert(!m_frame->EndsPlainly() || Thread().PlacesFramesOnScratchpad());
        return m_frame->EndsPlainly() || !found.plainRow.mayBeSuspended ||
               Thread().PlacesFramesOnScratchpad();
    }

    /// Goes on in a frame that has just been pushed, or in the caller of one that has ended.
    Flow Enter(ScriptFrame& frame)
    {
        m_frame = &frame;
        m_locals = frame.GetLocals();
        frame.Resume();
        return Reload();
    }

    /// Starts a plain call's frame that has just been made, at its first instruction and with its
    /// own operands, which it learns of in `Save`.
    /// On the caller's own object, that object has data still, since no other code has run.
    Flow EnterNew(ScriptFrame& frame, ScriptWord* stackBottom, const uint32_t* code,
                  const ScriptObject& self, bool isCallersSelf)
    {
        m_frame = &frame;
        m_locals = ScriptFrame::GetPlainLocals(frame);
        m_next = code;
        m_below = stackBottom - 1;
        m_top = {};
        if (isCallersSelf) {
            return Flow::Continue;
        }
        return self.GetData() ? Flow::Continue : YieldWithoutData();
    }

    /// The bottom frame is left to the thread, which ends with it.
    Flow End()
    {
        // A light frame is a call's, which has a caller.
        if (m_frame->IsLight()) [[likely]] {
            ScriptFrame& caller = *m_frame->GetCaller();
            const uint32_t* const resume = m_frame->GetResume();
            ScriptFrame::GiveBackLight(m_frame);
            return ReturnTo(caller, resume);
        }
        ScriptFrame* caller = m_frame->GetCaller();
        if (!caller) [[unlikely]] {
            return Flow::Leave;
        }
        if (m_frame->EndsPlainly()) {
            ScriptFrame::GiveBackPlainly(m_frame);
        } else {
            Thread().PopFrame(*m_frame);
        }
        // It may have been finished meanwhile, which `Reload` finds.
        return Enter(*caller);
    }

    /// Goes on in the caller of a light frame, which is as the call left it but for its next
    /// instruction, since no other code has run while the frame was light.
    Flow ReturnTo(ScriptFrame& caller, const uint32_t* resume)
    {
        m_frame = &caller;
        m_locals = caller.GetLocals();
        m_next = resume;
        LoadOperands();
        return Flow::Continue;
    }

    Flow Start(const Callee& callee)
    {
        Save();
        if (callee.method) {
            Thread().Spawn(callee.self, *callee.method);
        } else {
            m_frame->PopOperands(callee.decl->GetParameterCount());
        }
        return Reload();
    }

    Flow StartBlock(uint32_t length)
    {
        Save();
        Thread().SpawnBlock();
        const Flow flow = Reload();
        m_next += length;
        return flow;
    }

    static Flow ThenYield(Flow flow) { return flow == Flow::Leave ? flow : Flow::Yield; }

    // Control

    Flow Join()
    {
        if (!Thread().HasChildren()) {
            return End();
        }
        --m_next;
        return Flow::Yield;
    }

    Flow ChangeState()
    {
        const uint32_t state = Pop().AsByte();
        Save();
        GetSelf().ChangeState(state);
        return Flow::Leave;
    }

    Flow New()
    {
        ScriptClass* scriptClass = FetchPointer<ScriptClass>();
        ScriptObject* object = scriptClass ? scriptClass->CreateObject() : nullptr;
        Push(ScriptWord::FromAddress(object));
        Save();
        if (object) {
            object->StartObject();
        }
        return Reload();
    }

    void Save()
    {
        *m_below = m_top;
        m_frame->SetStackEnd(m_below + 1);
        m_frame->SetNextInstruction(m_next);
        m_frame->MakeWhole();
        Thread().SetTopFrame(*m_frame);
    }

    /// After other code has run, which may have changed the object's state or emptied it.
    Flow Reload()
    {
        LoadFrame();
        if (m_frame->IsFinished()) {
            return Flow::Leave;
        }
        return GoOnWithData();
    }

    void LoadFrame()
    {
        m_next = m_frame->GetNextInstruction();
        LoadOperands();
    }
    void LoadOperands()
    {
        m_below = m_frame->GetStackEnd() - 1;
        m_top = *m_below;
    }

    /// An object without data runs nothing. The yield is out of line, so that the common case
    /// goes on to the next instruction at once rather than through a flow worked out from the data.
    Flow GoOnWithData() const { return GetData() ? Flow::Continue : YieldWithoutData(); }
    /// The object's data, read where it is needed, which leaves the register that it would take
    /// to the hot paths. While a frame runs, only other code can change it.
    std::byte* GetData() const { return GetSelf().GetData(); }
    [[gnu::cold, gnu::noinline]] static Flow YieldWithoutData() { return Flow::Yield; }

    /// Looked up where it is needed, which leaves the register it would take to the hot paths.
    static ScriptExec& Thread() { return ScriptCallScope::GetInnermostThread(); }
    ScriptFrame* m_frame;  ///< The thread's top frame, which it learns of in `Save`.
    std::byte* m_locals;
    const uint32_t* m_next = nullptr;
    ScriptWord m_top;
    ScriptWord* m_below = nullptr;  ///< The end of the operands below the top one.
};

constexpr Opcode kLastByte = Opcode(std::numeric_limits<std::underlying_type_t<Opcode>>::max());

// clang-format off
Interpreter::Flow Interpreter::Execute(Opcode opcode, Instruction instruction)
{
    using Op = Opcode;
    // Worked out where a case needs it, so that the others leave its register free.
    const auto n = [instruction] { return instruction.GetOperand(); };
    const auto address = ScriptWord::FromAddress;

    switch (opcode) {
    case Op::Nop:               break;
    case Op::Pop:               Pop(); break;
    case Op::PushWord:          Push(Pack(Fetch().GetWord())); break;
    case Op::PushInt:           Push(Pack(instruction.GetSignedOperand())); break;
    case Op::PushByte:          PushNarrow(Byte(n())); break;
    case Op::PushSymbol:        PushNarrow(SymbolIndex(n())); break;
    case Op::PushSelf:          Push(address(&GetSelf())); break;

    case Op::LocalByte:         PushFrom<Byte>(m_locals + n()); break;
    case Op::LocalSymbol:       PushFrom<SymbolIndex>(m_locals + n()); break;
    case Op::LocalWord:
    case Op::LocalReference:    PushFrom<Word>(m_locals + n()); break;
    case Op::LocalAddress:      Push(address(m_locals + n())); break;

    case Op::MemberByte:        PushFrom<Byte>(GetData() + n()); break;
    case Op::MemberSymbol:      PushFrom<SymbolIndex>(GetData() + n()); break;
    case Op::MemberWord:
    case Op::MemberReference:   PushFrom<Word>(GetData() + n()); break;
    case Op::MemberAddress:     Push(address(GetData() + n())); break;

    case Op::ObjectByte:        m_top = Load<Byte>(InObject(n())); break;
    case Op::ObjectSymbol:      m_top = Load<SymbolIndex>(InObject(n())); break;
    case Op::ObjectWord:
    case Op::ObjectReference:   m_top = Load<Word>(InObject(n())); break;
    case Op::ObjectAddress:     m_top = address(InObject(n())); break;

    case Op::FieldByte:         m_top = Load<Byte>(InValue(n())); break;
    case Op::FieldSymbol:       m_top = Load<SymbolIndex>(InValue(n())); break;
    case Op::FieldWord:
    case Op::FieldReference:    m_top = Load<Word>(InValue(n())); break;
    case Op::FieldAddress:      m_top = address(InValue(n())); break;

    case Op::ElementByte:       m_top = Load<Byte>(InArray(sizeof(Byte))); break;
    case Op::ElementSymbol:     m_top = Load<SymbolIndex>(InArray(sizeof(SymbolIndex))); break;
    case Op::ElementWord:
    case Op::ElementReference:  m_top = Load<Word>(InArray(sizeof(Word))); break;
    case Op::ElementAddress:    m_top = address(InArray(n())); break;

    case Op::OpenArray:         OpenArray(); break;
    case Op::CheckFixedIndex:   CheckIndex(n()); break;
    case Op::CheckDynamicIndex: CheckIndexAgainstCount(); break;

    case Op::MapByte:           m_top = Load<Byte>(InMap(FindValue)); break;
    case Op::MapSymbol:         m_top = Load<SymbolIndex>(InMap(FindValue)); break;
    case Op::MapWord:
    case Op::MapReference:      m_top = Load<Word>(InMap(FindValue)); break;
    case Op::MapAddress:        m_top = address(InMap(FindValue)); break;
    case Op::MapInsert:         m_top = address(InMap(InsertValue)); break;

    case Op::MapAtByte:         m_top = Load<Byte>(InMap(GetValueAt)); break;
    case Op::MapAtSymbol:       m_top = Load<SymbolIndex>(InMap(GetValueAt)); break;
    case Op::MapAtWord:
    case Op::MapAtReference:    m_top = Load<Word>(InMap(GetValueAt)); break;
    case Op::MapAtAddress:      m_top = address(InMap(GetValueAt)); break;

    case Op::StoreByte:         Store(StorePlain<Byte>); break;
    case Op::StoreWord:         Store(StorePlain<Word>); break;
    case Op::StoreReference:    Store(StoreReference); break;
    case Op::StoreSymbol:       Store(StoreSymbol); break;
    case Op::AssignMap:         Store(AssignContainer<ScriptMap>); break;
    case Op::AssignArray:       Store(AssignContainer<ScriptArray>); break;
    case Op::AssignNative:      Assign(FetchPointer<NativeTypeDescriptor>(), PopTransfer()); break;
    case Op::AssignStruct:      Assign(FetchPointer<ScriptStructDecl>(), PopTransfer()); break;

    case Op::CopyBytes:         CopyElements<Byte>(PopTransfer(), n()); break;
    case Op::CopyReferences:    CopyElements<ScriptRef<GCObject>>(PopTransfer(), n()); break;
    case Op::CopySymbols:       CopyElements<Symbol>(PopTransfer(), n()); break;
    case Op::CopyInts:
    case Op::CopyFloats:        CopyElements<Word>(PopTransfer(), n()); break;
    case Op::CopyNatives:
        AssignElements(FetchPointer<NativeTypeDescriptor>(), PopTransfer(), n());
        break;
    case Op::CopyStructs:
        AssignElements(FetchPointer<ScriptStructDecl>(), PopTransfer(), n());
        break;

    // Unsigned arithmetic wraps.
    case Op::NegateInt:         Unary<Word>(std::negate()); break;
    case Op::AddInt:            Binary<Word>(std::plus()); break;
    case Op::SubtractInt:       Binary<Word>(std::minus()); break;
    case Op::MultiplyInt:       Binary<Word>(std::multiplies()); break;
    case Op::DivideInt:         Binary<int32_t>(DivideInts); break;
    case Op::ModuloInt:         Binary<int32_t>(GetRemainder); break;
    case Op::LessInt:           Decide<Op::LessInt>(); break;
    case Op::LessEqualInt:      Decide<Op::LessEqualInt>(); break;
    case Op::EqualWord:         Decide<Op::EqualWord>(); break;
    case Op::EqualByte:         Decide<Op::EqualByte>(); break;
    case Op::EqualSymbol:       Decide<Op::EqualSymbol>(); break;

    case Op::NegateFloat:       Unary<float>(std::negate()); break;
    case Op::AddFloat:          Binary<float>(std::plus()); break;
    case Op::SubtractFloat:     Binary<float>(std::minus()); break;
    case Op::MultiplyFloat:     Binary<float>(std::multiplies()); break;
    case Op::DivideFloat:       Binary<float>(DivideFloats); break;
    case Op::LessFloat:         Decide<Op::LessFloat>(); break;
    case Op::LessEqualFloat:    Decide<Op::LessEqualFloat>(); break;
    case Op::EqualFloat:        Decide<Op::EqualFloat>(); break;

    case Op::Not:               Decide<Op::Not>(); break;
    case Op::And:               Decide<Op::And>(); break;
    case Op::Or:                Decide<Op::Or>(); break;
    case Op::Xor:               Decide<Op::Xor>(); break;

    case Op::BitAnd:            Binary<Word>(std::bit_and()); break;
    case Op::BitOr:             Binary<Word>(std::bit_or()); break;
    case Op::BitXor:            Binary<Word>(std::bit_xor()); break;
    case Op::ShiftLeft:         Binary<int32_t>(ShiftLeft); break;
    case Op::ShiftRight:        Binary<int32_t>(ShiftRight); break;
    case Op::BitNot:            Unary<Word>(std::bit_not()); break;

    case Op::FloatToInt:        Unary<float>(FloatToInt); break;
    case Op::FloatToBool:       Decide<Op::FloatToBool>(); break;
    case Op::IntToFloat:        Convert<int32_t, float>(); break;
    case Op::IntToBool:         Decide<Op::IntToBool>(); break;
    case Op::ByteToInt:         Convert<int8_t, int32_t>(); break;
    case Op::ByteToFloat:       Convert<int8_t, float>(); break;
    case Op::SymbolToInt:       Unary<SymbolIndex>(SymbolToInt); break;
    case Op::SymbolToFloat:     Unary<SymbolIndex>(SymbolToFloat); break;
    case Op::SymbolToBool:      Decide<Op::SymbolToBool>(); break;

    case Op::Jump:              m_next += instruction.GetSignedOperand(); break;
    case Op::JumpIfFalse:
        if (!Pop().AsBool()) {
            m_next += instruction.GetSignedOperand();
        }
        break;

    case Op::CallDirect:        return Call(SelectDirect());
    case Op::CallClass:         return Call(SelectInClass());
    case Op::CallVirtual:       return Call(SelectVirtualOnSelf());
    case Op::CallNative:
    case Op::CallDirectOn:      return Call(SelectDirectOnTarget());
    case Op::CallVirtualOn:     return Call(SelectVirtualOnTarget());

    case Op::WaitDirect:        return ThenYield(Start(SelectDirect()));
    case Op::WaitClass:         return ThenYield(Start(SelectInClass()));
    case Op::WaitVirtual:       return ThenYield(Start(SelectVirtual(&GetSelf())));
    case Op::WaitNative:
    case Op::WaitDirectOn:      return ThenYield(Start(SelectDirectOnTarget()));
    case Op::WaitVirtualOn:     return ThenYield(Start(SelectVirtualOnTarget()));

    case Op::StartDirect:       return Start(SelectDirect());
    case Op::StartClass:        return Start(SelectInClass());
    case Op::StartVirtual:      return Start(SelectVirtual(&GetSelf()));
    case Op::StartNative:
    case Op::StartDirectOn:     return Start(SelectDirectOnTarget());
    case Op::StartVirtualOn:    return Start(SelectVirtualOnTarget());

    case Op::SerialBlock:       return ThenYield(StartBlock(n()));
    case Op::ParallelBlock:     return StartBlock(n());
    case Op::Join:              return Join();
    case Op::Return:            return End();
    case Op::Yield:             return Flow::Yield;
    case Op::ChangeState:       return ChangeState();
    case Op::Cast:              m_top = Cast(m_top, Pack(n())); break;
    case Op::New:               return New();
    case Op::Sleep:             return Thread().Sleep(Pop().AsFloat()) ? Flow::Yield : Flow::Continue;

    // Every byte has a case, so the dispatch needs no range test. An idiom never comes here, and
    // a byte that is no opcode, the top byte of a further word that a damaged script has jumped
    // onto, does nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wswitch"
    case Op::Idiom0 ... kLastByte: break;
#pragma GCC diagnostic pop
    default: __builtin_unreachable();  // No byte is left.
    }
    return Flow::Continue;
}
// clang-format on

/// Where the interpreter goes on each byte that can open an instruction.
using DispatchTable = std::array<const void*, size_t(kLastByte) + 1>;

/// An instruction that has a case of its own in the interpreter.
struct OwnCase {
    Opcode opcode;
    const void* label;
};

/// The bytes without a case of their own go to the shared one.
constexpr DispatchTable MakeDispatchTable(const void* shared, std::initializer_list<OwnCase> own)
{
    DispatchTable table{};
    table.fill(shared);
    for (const auto& [opcode, label] : own) {
        table[size_t(opcode)] = label;
    }
    return table;
}

}  // namespace

// The thread's side of a call is here, where the interpreter inlines it.

bool ScriptExec::Call(void* self, const ScriptMethod& method)
{
    ScriptFrame& caller = *m_topFrame;
    const ScriptFunctionDecl& decl = *method.GetDecl();
    // The result's address lies above the arguments.
    ScriptWord* const end = caller.GetStackEnd();
    const bool returnsValue = decl.ReturnsValue();
    void* result = returnsValue ? end[-1].AsAddress() : nullptr;
    const uint32_t count = decl.GetParameterCount();
    const std::span<const ScriptWord> arguments(end - returnsValue - count, count);
    if (method.IsNative()) {
        // They stay among the operands while it runs, so that a collection still sees them.
        caller.SetStackEnd(end - returnsValue);
        method.CallNative(self, static_cast<int>(arguments.size()), arguments.data(), result);
        caller.SetStackEnd(end - returnsValue - count);
        return !caller.IsFinished();
    }
    caller.SetStackEnd(end - returnsValue - count);
    const FramePlace place = method.MayBeSuspended() ? m_framePlace : FramePlace::ScratchpadFirst;
    PushFrame(
        ScriptFrame::Create(*static_cast<ScriptObject*>(self), method, arguments, result, place));
    return false;
}

ScriptFrame* ScriptExec::CallPlainly(ScriptFrame& caller, ScriptObject& self,
                                     const ScriptMethod& method, ScriptWord* operands,
                                     uint32_t argumentWordCount, const uint32_t* resume,
                                     bool isCallersSelf)
{
    if (!method.IsKnownNeverSuspended() && m_framePlace != FramePlace::ScratchpadFirst &&
        method.MayBeSuspended()) [[unlikely]] {
        return nullptr;
    }
    return ScriptFrame::CreatePlainCall(caller, self, method, operands, argumentWordCount, resume,
                                        isCallersSelf);
}

void ScriptExec::EndFrame(ScriptFrame* frame)
{
    if (frame->LendsLocals()) {
        FinishBlocksOf(*frame);
    }
    ScriptFrame::Destroy(frame);
}

// The instructions with cases of their own in the interpreter: every idiom, by its index, which the
// count below holds to the idioms there are, and the plain instructions that code runs most.
// clang-format off
#define VANTOREL_SCRIPT_IDIOMS(X) \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) \
    X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22)
#define VANTOREL_SCRIPT_BUSY_PLAIN(X) \
    X(Jump) X(JumpIfFalse) X(Yield) X(Return) X(Pop) X(PushInt) \
    X(LocalWord) X(LocalAddress) X(StoreWord) X(MemberWord) X(CallVirtual) X(CallDirect)
// clang-format on

#define VANTOREL_SCRIPT_IDIOM_INDEX(index) index,
namespace {
constexpr size_t kIdiomsWithCases[] = {VANTOREL_SCRIPT_IDIOMS(VANTOREL_SCRIPT_IDIOM_INDEX)};
static_assert(std::size(kIdiomsWithCases) == kIdioms.size(), "a case to each idiom");
}  // namespace
#undef VANTOREL_SCRIPT_IDIOM_INDEX

// A case of the interpreter: it runs its step, then leaves on anything but `Continue`, or else
// jumps from here to the next instruction's case.
#define VANTOREL_SCRIPT_CASE(label, step)                                                          \
    label:                                                                                         \
    flow = step;                                                                                   \
    if (flow != Flow::Continue) {                                                                  \
        goto leave;                                                                                \
    }                                                                                              \
    goto* kCases[size_t(in.PeekOpcode())];

#define VANTOREL_SCRIPT_IDIOM_ENTRY(index) {IdiomOpcode(index), &&idiom##index},
#define VANTOREL_SCRIPT_PLAIN_ENTRY(opcode) {Opcode::opcode, &&plain##opcode},
#define VANTOREL_SCRIPT_IDIOM_CASE(index)                                                          \
    VANTOREL_SCRIPT_CASE(idiom##index, (in.ExecuteSteps<index, 0>(in.Fetch())))
#define VANTOREL_SCRIPT_PLAIN_CASE(opcode)                                                         \
    VANTOREL_SCRIPT_CASE(plain##opcode, in.Execute(Opcode::opcode, in.Fetch()))

/// Each idiom, and each plain instruction that code runs most, has a case of its own that ends in
/// its own indirect jump to the next, which the processor predicts for that instruction apart;
/// the other instructions share one case and its jump. Labels are out of reach of any other
/// function, so the interpreter is made here, where its members can live in registers.
[[gnu::flatten]] bool ScriptExec::Interpret()
{
    assert(&ScriptCallScope::GetInnermostThread() == this);
    static constexpr DispatchTable kCases =
        MakeDispatchTable(&&shared, {VANTOREL_SCRIPT_IDIOMS(VANTOREL_SCRIPT_IDIOM_ENTRY)
                                         VANTOREL_SCRIPT_BUSY_PLAIN(VANTOREL_SCRIPT_PLAIN_ENTRY)});
    using Flow = Interpreter::Flow;
    Interpreter in(*m_topFrame);
    in.LoadFrame();
    Flow flow = in.GoOnWithData();
    if (flow != Flow::Continue) {
        goto leave;
    }
    goto* kCases[size_t(in.PeekOpcode())];

    VANTOREL_SCRIPT_CASE(shared, in.ExecuteNext())
    VANTOREL_SCRIPT_IDIOMS(VANTOREL_SCRIPT_IDIOM_CASE)
    VANTOREL_SCRIPT_BUSY_PLAIN(VANTOREL_SCRIPT_PLAIN_CASE)

leave:
    in.Save();
    return flow == Flow::Leave;
}

#undef VANTOREL_SCRIPT_PLAIN_CASE
#undef VANTOREL_SCRIPT_IDIOM_CASE
#undef VANTOREL_SCRIPT_PLAIN_ENTRY
#undef VANTOREL_SCRIPT_IDIOM_ENTRY
#undef VANTOREL_SCRIPT_CASE
#undef VANTOREL_SCRIPT_BUSY_PLAIN
#undef VANTOREL_SCRIPT_IDIOMS

}  // namespace qelScript
