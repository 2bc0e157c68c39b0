#pragma once

#include "platform/graphics/gs/DepthBounds.h"
#include "platform/graphics/gs/Display.h"
#include "platform/graphics/gs/DisplayDraws.h"
#include "platform/graphics/gs/ImageTransfer.h"
#include "platform/graphics/gs/Rasteriser.h"

#include <optional>

namespace host::gs {

/// How much of what is sent to the GS is carried out.
enum class Effort {
    Everything,
    /// Only the draws into the display. Where the last list drew nothing else, with nothing drawn
    /// since, they are held back to the list's end and dropped if they are the last list's.
    DisplayOnly,
    /// What `DisplayOnly` draws, always held back to the list's end and then dropped if it is what
    /// the last list drew, which drew only into the display, with nothing drawn since; the list
    /// tells whether it left the display as it was. A list that draws everything holds back, in
    /// the same way, those draws into the display that come before all others.
    DisplayIfChanged,
    Nothing,
};

/// Owns GS memory, and orders all that touches it: drawing runs behind on other threads, and is
/// waited for only when something else needs its pages.
class Drawer {
public:
    /// Takes the registers for the primitives that follow.
    void SetState(const Registers& registers);
    /// False once memory or the drawer has changed in a way that calls for `SetState` again.
    bool HasState() const { return m_hasState; }
    void DropState() { m_hasState = false; }

    void Draw(PrimitiveKind kind, const Vertex& first, const Vertex& second, const Vertex& third);
    void WriteImage(ImageTransfer& transfer, std::span<const Qword> data);
    void ReadImage(const GsRectangle& rectangle, std::span<uint32_t> pixels);

    /// Lets the other threads get on with all that was drawn so far.
    void Submit() { m_rasteriser.Submit(); }

    void SetDisplayBuffer(const DisplayBuffer& buffer);
    const Picture& GetPicture();
    uint64_t GetPictureVersion() const { return m_display.GetVersion(); }

    /// Starts a list of draws, for `BuildsOnOlderPixels`.
    void BeginList(Effort effort);
    /// A list that held its draws back draws them now, unless they are those of the last list and
    /// read no page that they write: drawn again over what they left, they would put back its
    /// bits. Returns whether a `DisplayIfChanged` replay, which holds its draws back to its end,
    /// left the display, and the memory that they write, as it was, dropping or drawing them.
    bool EndList();
    Effort GetEffort() const { return m_effort; }
    /// Whether the last list, apart from what it drew to the display, sampled or blended with
    /// pixels that it had not put there itself. Only then can running it again change them.
    bool BuildsOnOlderPixels() const { return m_buildsOnOlderPixels; }
    /// A hash of all the memory that the last list's effort could change.
    uint64_t HashMemory(Effort effort);

    void SetThreadCount(uint32_t count) { m_rasteriser.SetThreadCount(count); }
    uint64_t GetPrimitiveCount() const { return m_primitiveCount; }

private:
    static constexpr size_t kMaxStates = 4096;
    static constexpr size_t kMaxTargets = 8;
    /// Depth bounds that states since the last `Finish` may use: the present ones and those
    /// given up since, after which states go without until the next `Finish`.
    static constexpr size_t kKeptDepthBounds = 4;

    /// What decides the row that a place in memory belongs to.
    struct TargetLayout {
        uint32_t frameBlock = 0;
        uint32_t depthBlock = 0;
        uint32_t bufferWidth = 0;
        bool is16Bit = false;

        bool operator==(const TargetLayout&) const = default;
    };

    /// A target drawn since the last `Finish`, and the pages that its draws may write.
    struct DrawnTarget {
        TargetLayout layout;
        PageSet pages;
    };

    const DecodedTexture& GetTexture(const TextureSource& source);
    /// Gives the state its texture: a decoded copy; or, for a 32-bit texture of one level that has
    /// none and that the state does not draw into, memory as it stands, for as long as its
    /// primitives copy texels side by side.
    void SetTexture(const Registers& registers, const PageSet& targetPages, DrawState& state);
    /// Whether the primitive takes texels that can be read from memory as it stands.
    static bool CopiesSideBySide(const Primitive& primitive);
    /// `Draw` for a state that reads texels from memory as it stands, draws in order or draws on
    /// the display too. Out of line, so that the scene's primitives, drawn in none of these ways,
    /// take the short way.
    [[gnu::noinline]] void DrawWithCare(PrimitiveKind kind, const Vertex& first,
                                        const Vertex& second, const Vertex& third);
    /// Has the present state and its counterpart on the display read a decoded copy from now on.
    void UseDecodedTexture();
    void NoteDependencies(const Registers& registers, const DrawState& state, const PageSet& frame);
    /// Whether a target can be drawn while the others are: when none of them lays its rows out
    /// otherwise in the same pages, every place in memory still belongs to one row.
    bool CanDrawBeside(const TargetLayout& layout, const PageSet& pages) const;
    void NoteTarget(const TargetLayout& layout, const PageSet& pages);
    /// Gives the state the present depth bounds where its draws only raise what it finds in them,
    /// first giving up those that its draws may write otherwise for fresh ones. `frame` and
    /// `depth` are the pages that it may draw into.
    void GiveDepthBounds(DrawState& state, const PageSet& frame, const PageSet& depth);
    /// Starts on fresh depth bounds, all 0, which nothing has used since the last `Finish`, if
    /// there are any, leaving the present ones to the states that have them.
    void GiveUpDepthBounds();
    void Finish();
    void FinishIfDrawing(const PageSet& pages);
    bool HeldDrawsChangeNothing() const;
    /// Drops the held draws if `mayDrop` and they change nothing, and draws them otherwise.
    /// A replay drops them only at its end, where they are all that it draws.
    void ReleaseHeld(bool mayDrop);
    /// For something that looks at memory while the list runs.
    void ReleaseHeldToBeSeen();
    /// A hash of the display and of those pages of memory.
    uint64_t HashDisplayAnd(const PageSet& pages);

    Memory m_memory;
    std::array<DepthBounds, kKeptDepthBounds> m_depthBounds;
    /// Of `m_depthBounds`: the present ones, if any, and those used since the last `Finish`.
    std::optional<size_t> m_presentDepthBounds = 0;
    std::bitset<kKeptDepthBounds> m_usedDepthBounds = 1;
    Display m_display;
    TextureCache m_textures;
    std::deque<DrawState> m_states;  ///< Those that the rasteriser may still be using.
    Rasteriser m_rasteriser;
    /// Those of the textures that states since the last `Finish` read from memory as it stands,
    /// which nothing may write before it.
    PageSet m_memoryReadPages;
    std::deque<DecodedTexture> m_textureShapes;  ///< Of those textures, for the states.
    TextureSource m_memorySource;  ///< Of the present state, where it reads memory as it stands.

    bool m_hasState = false;
    const DrawState* m_state = nullptr;  ///< Null while primitives are dropped.
    const DrawState* m_displayState = nullptr;
    /// Whether the state's depth buffer and frame share pages, so that the rows of one band write
    /// into those of another: its primitives are then drawn one after the other, each whole.
    bool m_drawsInOrder = false;
    std::array<DrawnTarget, kMaxTargets> m_targets;
    size_t m_targetCount = 0;
    PageSet m_drawingPages;

    Effort m_effort = Effort::Everything;
    PageSet m_freshPages;  ///< Filled by the present list.
    bool m_buildsOnOlderPixels = false;
    /// While the present list, drawing everything, has drawn only into the display, as the lists
    /// of frames with nothing in them do, and uploaded nothing into the display, nor into what its
    /// draws had touched by then: the same draws next, over memory unchanged, need not be made
    /// again.
    bool m_drawsOnlyDisplay = false;
    /// While the present state draws into the display in a list that draws nothing else.
    bool m_notingDisplayDraws = false;
    DisplayDraws m_displayDraws;  ///< Of the present list.
    /// Of the last list, if it drew only into the display and nothing has been drawn since.
    DisplayDraws m_lastDisplayDraws;
    bool m_lastDrewOnlyDisplay = false;
    /// The display moved while the present list ran, which its draws cannot stand for.
    bool m_displayMovedInList = false;
    /// While the present list holds its draws into the display back.
    bool m_holding = false;
    bool m_heldDropped = false;
    /// A hash of the display and of the pages that the held draws write, as they were when the
    /// present list drew what it held back at its end.
    std::optional<uint64_t> m_beforeHeldDraws;
    PageSet m_heldWrites;
    uint64_t m_primitiveCount = 0;
};

}  // namespace host::gs
