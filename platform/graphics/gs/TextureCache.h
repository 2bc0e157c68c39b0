#pragma once

#include "platform/graphics/gs/Memory.h"

#include <array>
#include <deque>
#include <vector>

namespace host::gs {

inline constexpr uint32_t kMaxLevels = 7;

/// The register values that decide what a texture's texels are.
struct TextureSource {
    uint64_t tex0 = 0;
    uint64_t mipBases1 = 0;
    uint64_t mipBases2 = 0;
    uint64_t texAlpha = 0;
    uint32_t lastLevel = 0;

    bool operator==(const TextureSource&) const = default;

    PageSet GetPages() const;
};

/// A texture as 32-bit texels in plain rows, level after level.
struct DecodedTexture {
    int32_t widthLog2 = 0;
    int32_t heightLog2 = 0;
    std::array<int32_t, kMaxLevels> levelStart{};
    std::vector<uint32_t> texels;
};

/// The sizes of a texture and the starts of its levels, with no texels.
DecodedTexture GetTextureShape(const TextureSource& source);

/// Decoded copies of the textures in GS memory. Drawing samples these, so it has one texel format
/// to deal with, and can go on while the memory is refilled for later draws; only copies of 32-bit
/// texels side by side onto pixels read memory itself, and hold back what would write it.
class TextureCache {
public:
    /// Null when there is no copy, or memory has changed since it was made.
    const DecodedTexture* Find(const TextureSource& source);
    /// A copy made before memory changed serves again when the texture's own bytes are as they
    /// were: pages are often rewritten with the same texels, or around them. No drawing may be
    /// under way into the texture's pages.
    const DecodedTexture& Decode(const TextureSource& source, const Memory& memory);

    /// How pages changed. A texture that has been drawn into is likely to be drawn into again,
    /// so its copies are not compared with memory, but decoded afresh.
    enum class Change { Written, DrawnInto };
    void Invalidate(const PageSet& changed, Change change = Change::Written);

    /// Textures that were handed out stay as they are until this is called.
    void ReleaseAll();
    /// True when so much is held that it is time to finish drawing and release it.
    bool IsFull() const { return m_heldCount >= kMaxHeld || m_heldTexels >= kMaxHeldTexels; }

private:
    /// Held copies cannot be dropped, so these bound what drawing holds at once. A movie hands
    /// out a new full-screen texture every frame and seldom finishes otherwise, so its frames in
    /// flight take all of it: 16 MB of texels, no more than the copies kept, where twice that set
    /// the game's resident peak.
    static constexpr size_t kMaxHeld = 256;
    static constexpr size_t kMaxHeldTexels = 4 << 20;
    /// Copies are kept beyond their use up to these, so that one whose pages were written serves
    /// again once its bytes are found unchanged. 16 MB of texels hold the sample's working set
    /// and keep the game within its resident budget.
    static constexpr size_t kMaxEntries = 256;
    static constexpr size_t kMaxKeptTexels = 4 << 20;

    struct Entry {
        TextureSource source;
        PageSet pages;
        bool valid = false;  ///< No page has changed since decoding; else the bytes may have.
        bool held = false;
        bool drawnInto = false;  ///< Since it was last valid.
        bool keepsBytes = false;
        uint64_t lastUse = 0;
        DecodedTexture texture;
        std::vector<uint16_t> blocks;  ///< Those that the texels were decoded from, in order.
        std::vector<uint8_t> bytes;    ///< What those blocks held then.

        bool HasBytesOf(const Memory& memory) const;
        void KeepBytesOf(const Memory& memory);
    };

    Entry* FindUnchanged(const TextureSource& source, const Memory& memory);
    Entry& TakeEntry(const TextureSource& source);
    const DecodedTexture& Hold(Entry& entry);

    std::deque<Entry> m_entries;
    PageSet m_validPages;  ///< Those of all the valid entries, and maybe more.
    uint64_t m_uses = 0;
    size_t m_keptTexels = 0;
    size_t m_heldCount = 0;
    size_t m_heldTexels = 0;
};

}  // namespace host::gs
