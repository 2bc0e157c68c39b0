#pragma once

#include "core/containers/Array.h"
#include "core/memory/Scratchpad.h"
#include "script/ScriptMethod.h"
#include "script/ScriptObject.h"

// A call creates and destroys a frame, so what that takes is inline.

namespace qelScript {

/// Where a frame's block comes from.
enum class FramePlace : uint8_t {
    /// The frame, its locals and its operands in one block: on the scratchpad if there is room,
    /// else on the heap. Only for a frame that cannot outlast a yield.
    ScratchpadFirst,
    /// The frame and its locals on the heap, since callees and inline blocks hold addresses of
    /// the locals across a yield. The operands lie on the scratchpad while the thread runs.
    Heap,
};

/// One activation of a script method, owned by its `ScriptExec`.
class ScriptFrame {
public:
    /// Copies the arguments (missing ones take their default) and builds the locals.
    static ScriptFrame* Create(ScriptObject& object, const ScriptMethod& method,
                               std::span<const ScriptWord> arguments, void* result,
                               FramePlace place = FramePlace::Heap);
    /// The common call, on a method whose variables are a row of zeroed words, made in one block
    /// on the scratchpad. The caller's operands end at `operands` with the arguments, then the
    /// result's address if there is one. Null when the method is not such, or there is no room.
    /// It pops them from `caller`, which must be the top frame. `isCallersSelf`: `object` is
    /// `caller`'s, which the collector reaches through `caller` already.
    /// The frame is light: it has what its code and its return need, and is made whole by
    /// `MakeWhole` before other code may look at it.
    /// `argumentWordCount`: how many of them the call takes, where the caller knows, else
    /// `kMethodsArgumentWords`. `resume`: the caller's next instruction, which the light frame
    /// keeps for the caller.
    static ScriptFrame* CreatePlainCall(ScriptFrame& caller, ScriptObject& object,
                                        const ScriptMethod& method, ScriptWord* operands,
                                        uint32_t argumentWordCount, const uint32_t* resume,
                                        bool isCallersSelf);
    /// The method's own count, known once its block is taken.
    static constexpr uint32_t kMethodsArgumentWords = ~0u;
    /// `CreatePlainCall` in a block of the method's plain frame size that the call has taken
    /// already, with the row's shape that `ScriptFunctionDecl::FoundMethod` keeps.
    static ScriptFrame* CreatePlainCallIn(std::byte* block, uint8_t rowShape, ScriptFrame& caller,
                                          ScriptObject& object, const ScriptMethod& method,
                                          ScriptWord* operands, uint32_t argumentWordCount,
                                          const uint32_t* resume, bool isCallersSelf);
    /// Keeps in `decl`'s found method, which is `method`, what a plain call's frame takes of it:
    /// where the method is a script's, its frame, which may be none; else no frame.
    [[gnu::noinline]] static void KeepPlainFrame(const ScriptFunctionDecl& decl,
                                                 const ScriptMethod& method);
    /// An inline block, which starts at `parent`'s next instruction and borrows its locals.
    static ScriptFrame* CreateBlock(ScriptFrame& parent);
    static void Destroy(ScriptFrame* frame);
    /// `Destroy` for a frame that `EndsPlainly`.
    static void GiveBackPlainly(ScriptFrame* frame)
    {
        // Blocks that die together may do so in any order: the oldest gives back the others too.
        Scratchpad::Restore(std::min(frame->m_savedCursor, Scratchpad::GetCursor()));
    }
    /// `Destroy` for a frame that `IsLight`: no other code has taken a block since it took its own,
    /// at the start of which it lies, so the cursor goes back to where that was.
    static void GiveBackLight(ScriptFrame* frame)
    {
        Scratchpad::Restore(Scratchpad::GetOffset(frame));
    }
    /// Whether its end only gives its block back to the scratchpad.
    bool EndsPlainly() const { return m_endWork == 0; }
    /// Where a plain call's frame has its locals, and its first operand.
    static std::byte* GetPlainLocals(ScriptFrame& frame)
    {
        return reinterpret_cast<std::byte*>(&frame) + GetLocalsOffset();
    }
    static ScriptWord* GetPlainStackBottom(ScriptFrame& frame, const ScriptMethod& method)
    {
        return GetPlainStackBottom(frame, method.m_plainStackOffset);
    }
    /// `stackOffset`: the method's, as `ScriptFunctionDecl::FoundMethod` keeps it.
    static ScriptWord* GetPlainStackBottom(ScriptFrame& frame, uint32_t stackOffset)
    {
        return reinterpret_cast<ScriptWord*>(reinterpret_cast<std::byte*>(&frame) + stackOffset) +
               kSpareSlots;
    }
    /// Whether it was made by `CreatePlainCall` and no other code has looked at it since: its
    /// caller is then as the call left it, but for its next instruction, which is `GetResume`.
    bool IsLight() const { return m_isLight; }
    /// Where the caller of a light frame goes on when it returns.
    const uint32_t* GetResume() const { return m_resume; }
    /// Makes whole the light frames from this one down, which are the thread's top ones, so that
    /// any code may look at them.
    void MakeWhole()
    {
        if (m_isLight) {
            MakeLightFramesWhole();
        }
    }

    ScriptObject& GetObject() const { return m_object; }
    const ScriptMethod& GetMethod() const { return m_method; }
    std::byte* GetLocals() const { return m_locals; }
    bool IsBlock() const { return m_isBlock; }
    /// Whether it has started inline blocks.
    bool LendsLocals() const { return m_endWork & kLendsLocals; }

    /// The frame below it in its thread.
    ScriptFrame* GetCaller() const { return m_caller; }
    void SetCaller(ScriptFrame* caller) { m_caller = caller; }

    /// A finished frame runs no further instruction.
    bool IsFinished() const { return m_finished; }
    void Finish() { m_finished = true; }

    const uint32_t* GetNextInstruction() const { return m_next; }
    void SetNextInstruction(const uint32_t* next) { m_next = next; }

    /// Gives it an operand stack, unless it has one. It must be the top frame.
    void Resume()
    {
        if (m_stackEnd) {
            return;
        }
        if (!m_operands.parked.IsEmpty()) {
            TakeParkedOperands();
            return;
        }
        m_stackEnd = (m_operands.own ? m_operands.own : TakeStackBlock()) + kSpareSlots;
    }
    /// Gives the stack back, and parks what is on it. A thread suspends its frames from the top.
    void Suspend()
    {
        if (!m_stackEnd) {
            return;
        }
        if (m_stackEnd != GetStackBottom()) {
            ParkOperands();
        }
        if (!m_operands.own) {
            m_operands.taken.Release();
        }
        m_stackEnd = nullptr;
    }

    /// The slot above the top operand.
    ScriptWord* GetStackEnd() const { return m_stackEnd; }
    void SetStackEnd(ScriptWord* end) { m_stackEnd = end; }
    /// They stay valid until the frame runs on.
    std::span<const ScriptWord> PopOperands(uint32_t count) { return {m_stackEnd -= count, count}; }

    void MarkReferences() const;

private:
    static constexpr uint32_t kOnHeap = ~0u;

    // What its end must do besides giving back a block on the scratchpad.
    static constexpr uint8_t kFreesBlock = 1 << 0;
    static constexpr uint8_t kDestroysVariables = 1 << 1;
    static constexpr uint8_t kLendsLocals = 1 << 2;
    static constexpr uint8_t kFreesParkedOperands = 1 << 3;
    /// The interpreter keeps the top operand in a register, and parks that here while there is
    /// none.
    static constexpr uint32_t kSpareSlots = 1;

    ScriptFrame(ScriptObject& object, const ScriptMethod& method, std::byte* locals)
        : m_object(object),
          m_method(method),
          m_locals(locals),
          m_next(method.GetCode().data()),
          m_stackEnd(nullptr),
          m_savedCursor(kOnHeap)
    {
        new (&m_operands) Operands();
    }
    /// A plain call's frame at the start of its block on the scratchpad, light. Its next
    /// instruction and the end of its operands are left to the interpreter that makes it, which
    /// starts it at once and stores them before other code may look at them
    /// (`ScriptExec::CallPlainly`). Its saved cursor is where it lies, which `MakeWhole` stores.
    ScriptFrame(ScriptObject& object, const ScriptMethod& method, std::byte* block,
                ScriptFrame& caller, const uint32_t* resume)
        : m_object(object),
          m_method(method),
          m_locals(block + GetLocalsOffset()),
          m_caller(&caller),
          m_endWork(0),
          m_isLight(true),
          m_resume(resume)
    {
    }
    /// Only a whole frame is destroyed: a light one ends plainly.
    ~ScriptFrame()
    {
        if (m_endWork & kDestroysVariables) {
            DestroyVariables();
        }
        m_operands.~Operands();
    }
    /// Out of line, which keeps the interpreter's registers to its hot paths.
    [[gnu::noinline]] void MakeLightFramesWhole();

    static uint32_t GetLocalsOffset();
    /// `ScriptMethod::m_plainFrameSize` for a method that has no plain frame.
    static constexpr uint16_t kNoPlainFrame = ScriptMethod::kPlainFrameUnknown - 1;
    static_assert(kNoPlainFrame > Scratchpad::kSize, "no plain frame is a block that never fits");
    static uint16_t WorkOutPlainFrameSize(const ScriptMethod& method);
    /// Null when the method has no plain frame, or there is no room for it.
    static std::byte* TakePlainBlock(const ScriptMethod& method);
    static uint32_t GetStackSize(const ScriptMethod& method)
    {
        return (kSpareSlots + method.GetStackDepth()) * sizeof(ScriptWord);
    }
    static ScriptFrame* CreateInOneBlock(ScriptObject& object, const ScriptMethod& method);
    static ScriptFrame* CreateOnHeap(ScriptObject& object, const ScriptMethod& method);
    /// Where the first operand goes while the stack is open, above the spare slot.
    ScriptWord* GetStackBottom() const
    {
        return (m_operands.own ? m_operands.own : m_operands.taken.Get<ScriptWord>()) + kSpareSlots;
    }
    ScriptWord* TakeStackBlock()
    {
        return static_cast<ScriptWord*>(
            m_operands.taken.Take(GetStackSize(m_method), AllocKind::ScriptInst));
    }
    void ConstructLocals(std::span<const ScriptWord> arguments, void* result);
    void ConstructRowOfWords(std::span<const ScriptWord> arguments, void* result);
    /// Sets `count` words, the i-th to `value(i)`.
    template <class Value>
    static void WriteWords(ScriptWord* words, uint32_t count, Value value);
    /// A plain call's row: the result's address if there is one, the parameters and the locals.
    /// The row is small when there are fewer than `kSmallRowSides` parameters and as many locals;
    /// its shape is then `(result * kSmallRowSides + parameters) * kSmallRowSides + locals`, else
    /// `kLargeRow`.
    static constexpr uint32_t kSmallRowSides = 5;
    static constexpr uint8_t kLargeRow = 2 * kSmallRowSides * kSmallRowSides;
    /// `arguments` are the caller's operands that the call takes, the result's address last.
    /// `shape` is the method's.
    static void WriteRow(const ScriptMethod& method, uint32_t shape, ScriptWord* row,
                         const ScriptWord* arguments);
    template <uint32_t kShape>
    static void WriteSmallRow(ScriptWord* row, const ScriptWord* arguments);
    void DestroyVariables();
    /// Opens the stack with what was parked on it.
    void TakeParkedOperands();
    void ParkOperands();

    /// Where the operands lie while the frame is not running, which only a whole frame has.
    struct Operands {
        /// Their own place in the frame's block, or null when they take `taken`.
        ScriptWord* own = nullptr;
        ScratchBlock taken;
        Array<ScriptWord> parked{AllocKind::ScriptInst};
    };

    ScriptObject& m_object;
    const ScriptMethod& m_method;
    std::byte* m_locals;
    const uint32_t* m_next;
    ScriptWord* m_stackEnd;
    ScriptFrame* m_caller = nullptr;
    // The small fields lie in one word, which a plain call writes at once.
    bool m_isBlock = false;
    bool m_finished = false;
    /// Known as it goes, so that a return need not ask the method.
    uint8_t m_endWork = kFreesBlock;
    /// Whether `m_operands` is still to be built (`MakeWhole`).
    bool m_isLight = false;
    union {
        /// The scratchpad's cursor before the block was taken there.
        uint32_t m_savedCursor;
        /// While the frame is light, its saved cursor is where it lies, and it keeps its caller's
        /// next instruction, which a return reaches in one load fewer.
        Ptr32<const uint32_t> m_resume;
    };
    /// Built by every constructor but a plain call's, whose frame builds it when it is made whole.
    union {
        Operands m_operands;
    };
};

inline uint32_t ScriptFrame::GetLocalsOffset()
{
    // As well aligned as the block is.
    return RoundUp(uint32_t{sizeof(ScriptFrame)}, Scratchpad::kAlignment);
}

inline ScriptFrame* ScriptFrame::Create(ScriptObject& object, const ScriptMethod& method,
                                        std::span<const ScriptWord> arguments, void* result,
                                        FramePlace place)
{
    ScriptFrame* frame = place == FramePlace::ScratchpadFirst ? CreateInOneBlock(object, method)
                                                              : CreateOnHeap(object, method);
    // Once the frame is whole, so that nothing the collector may run comes between its stores.
    WriteBarrier(&object);
    // A row of plain words has nothing to destroy.
    if (method.HasZeroedRowOfWords()) {
        frame->ConstructRowOfWords(arguments, result);
    } else {
        frame->ConstructLocals(arguments, result);
        if (method.HasVariablesToDestroy()) {
            frame->m_endWork |= kDestroysVariables;
        }
    }
    return frame;
}

/// The frame, then its locals, then its operands.
inline ScriptFrame* ScriptFrame::CreateInOneBlock(ScriptObject& object, const ScriptMethod& method)
{
    const uint32_t localsSize = RoundUp(method.GetLocalsSize(), sizeof(ScriptWord));
    const uint32_t cursor = Scratchpad::GetCursor();
    auto* block = static_cast<std::byte*>(
        Scratchpad::Take(GetLocalsOffset() + localsSize + GetStackSize(method)));
    if (!block) {
        return CreateOnHeap(object, method);
    }
    auto* frame = new (block) ScriptFrame(object, method, block + GetLocalsOffset());
    frame->m_operands.own = reinterpret_cast<ScriptWord*>(frame->m_locals + localsSize);
    frame->m_stackEnd = frame->m_operands.own + kSpareSlots;
    frame->m_savedCursor = cursor;
    frame->m_endWork = 0;
    return frame;
}

inline ScriptFrame* ScriptFrame::CreatePlainCall(ScriptFrame& caller, ScriptObject& object,
                                                 const ScriptMethod& method, ScriptWord* operands,
                                                 uint32_t argumentWordCount, const uint32_t* resume,
                                                 bool isCallersSelf)
{
    std::byte* const block = TakePlainBlock(method);
    if (!block) {
        return nullptr;
    }
    return CreatePlainCallIn(block, method.m_plainRowShape, caller, object, method, operands,
                             argumentWordCount, resume, isCallersSelf);
}

inline ScriptFrame* ScriptFrame::CreatePlainCallIn(std::byte* block, uint8_t rowShape,
                                                   ScriptFrame& caller, ScriptObject& object,
                                                   const ScriptMethod& method, ScriptWord* operands,
                                                   uint32_t argumentWordCount,
                                                   const uint32_t* resume, bool isCallersSelf)
{
    if (!isCallersSelf) {
        WriteBarrier(&object);
    }

    // The frame's fields, then the result's address, the parameters and the locals, all words.
    auto* const frame = new (block) ScriptFrame(object, method, block, caller, resume);
    ScriptWord* const arguments =
        operands - (argumentWordCount == kMethodsArgumentWords ? method.m_argumentWordCount
                                                               : argumentWordCount);
    WriteRow(method, rowShape, reinterpret_cast<ScriptWord*>(block + GetLocalsOffset()), arguments);
    caller.m_stackEnd = arguments;
    return frame;
}

inline std::byte* ScriptFrame::TakePlainBlock(const ScriptMethod& method)
{
    // A plain frame's size is whole; the unknown size, like that of a method with none, never fits.
    if (void* block = Scratchpad::TakeWhole(method.m_plainFrameSize)) {
        return static_cast<std::byte*>(block);
    }
    if (method.m_plainFrameSize != ScriptMethod::kPlainFrameUnknown) {
        return nullptr;
    }
    return static_cast<std::byte*>(Scratchpad::TakeWhole(WorkOutPlainFrameSize(method)));
}

/// Most functions have a few parameters and locals, which a loop or a call to fill memory would
/// take longer to write.
template <class Value>
inline void ScriptFrame::WriteWords(ScriptWord* words, uint32_t count, Value value)
{
    switch (count) {
    case 4:
        words[3] = value(3);
        [[fallthrough]];
    case 3:
        words[2] = value(2);
        [[fallthrough]];
    case 2:
        words[1] = value(1);
        [[fallthrough]];
    case 1:
        words[0] = value(0);
        [[fallthrough]];
    case 0:
        break;
    default:
        for (uint32_t i = 0; i != count; ++i) {
            words[i] = value(i);
        }
    }
}

template <uint32_t kShape>
inline void ScriptFrame::WriteSmallRow(ScriptWord* row, const ScriptWord* arguments)
{
    constexpr uint32_t kResult = kShape / (kSmallRowSides * kSmallRowSides);
    constexpr uint32_t kGiven = kShape / kSmallRowSides % kSmallRowSides;
    constexpr uint32_t kZeroed = kShape % kSmallRowSides;
    if constexpr (kResult) {
        *row++ = arguments[kGiven];
    }
    std::copy_n(arguments, kGiven, row);
    std::fill_n(row + kGiven, kZeroed, ScriptWord());
}

/// One case for each small shape, which the compiler makes a single jump through a table, where
/// the result, the parameters and the locals would take one each.
inline void ScriptFrame::WriteRow(const ScriptMethod& method, uint32_t shape, ScriptWord* row,
                                  const ScriptWord* arguments)
{
    const bool isSmall = [&]<size_t... kShapes>(std::index_sequence<kShapes...>)
    {
        return ((shape == kShapes && (WriteSmallRow<kShapes>(row, arguments), true)) || ...);
    }
    (std::make_index_sequence<kLargeRow>());
    if (!isSmall) {
        const uint32_t given = method.GetParameterCount();
        if (method.GetFirstVariableOffset() != 0) {
            *row++ = arguments[given];
        }
        WriteWords(row, given, [arguments](uint32_t i) { return arguments[i]; });
        WriteWords(row + given, method.GetVariableCount() - given,
                   [](uint32_t) { return ScriptWord(); });
    }
}

/// A plain word needs no construction, and an argument that is missing is 0. (Plain stores, since
/// a placement `new` would test each address for null.)
inline void ScriptFrame::ConstructRowOfWords(std::span<const ScriptWord> arguments, void* result)
{
    static_assert(std::is_trivially_copyable_v<ScriptWord>);
    // The row begins after the result's address, if there is one.
    if (m_method.GetFirstVariableOffset() != 0) {
        *reinterpret_cast<ScriptWord*>(m_locals) = ScriptWord::FromAddress(result);
    }
    auto* row = reinterpret_cast<ScriptWord*>(m_locals + m_method.GetFirstVariableOffset());
    const uint32_t given = std::min<uint32_t>(arguments.size(), m_method.GetParameterCount());
    WriteWords(row, given, [&arguments](uint32_t i) { return arguments[i]; });
    WriteWords(row + given, m_method.GetVariableCount() - given,
               [](uint32_t) { return ScriptWord(); });
}

inline void ScriptFrame::Destroy(ScriptFrame* frame)
{
    const uint32_t savedCursor = frame->m_savedCursor;
    if (frame->EndsPlainly()) {
        // Its members hold nothing to release.
        GiveBackPlainly(frame);
        return;
    }
    frame->~ScriptFrame();
    if (savedCursor == kOnHeap) {
        GetDefaultAllocator().Free(frame);
    } else {
        // Blocks that die together may do so in any order: the oldest gives back the others too.
        Scratchpad::Restore(std::min(savedCursor, Scratchpad::GetCursor()));
    }
}

}  // namespace qelScript
