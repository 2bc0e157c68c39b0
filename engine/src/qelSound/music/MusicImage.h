#pragma once

#include "qelSound/music/MusicFormat.h"

#include <cstddef>
#include <optional>
#include <span>

namespace qelSound {

/// A checked view of a ".mus" image, whose bytes it does not own. Every table, offset and index in
/// it can be trusted; only the tracks' events cannot be checked ahead.
class MusicImage {
public:
    using Bytes = std::span<const uint8_t>;

    struct Sequence {
        MusicSequenceHeader header;
        uint32_t offset;
    };

    /// The bytes must be aligned to 4. Nothing for a damaged image.
    static std::optional<MusicImage> Parse(Bytes bytes);

    const MusicHeader& GetHeader() const { return At<MusicHeader>(0); }

    std::span<const MusicSequenceEntry> GetSequences() const { return m_sequences; }
    /// Nothing when no sequence has that id, or it does not start with the magic word.
    std::optional<Sequence> FindSequence(uint32_t id) const;
    /// From the track's start to the end of the image: only its events tell where it ends.
    Bytes GetTrack(const Sequence& sequence, int track) const;
    std::optional<uint32_t> FindLabel(uint8_t label) const;

    size_t GetInstrumentCount() const { return m_instrumentOffsets.size(); }
    const MusicInstrument& GetInstrument(size_t index) const;
    std::span<const MusicZone> GetZones(size_t instrument) const;
    std::span<const MusicRegion> GetRegions(size_t regionSet) const;

    std::span<const MusicSampleEntry> GetSamples() const { return m_samples; }
    /// The bytes of all samples together.
    uint64_t GetSampleDataSize() const;

private:
    bool Holds(uint64_t offset, uint64_t size) const { return offset + size <= m_bytes.size(); }
    template <class T>
    bool HoldsAligned(uint64_t offset, uint64_t count = 1) const
    {
        return offset % alignof(T) == 0 && Holds(offset, count * sizeof(T));
    }

    template <class T>
    const T& At(size_t offset) const
    {
        return *reinterpret_cast<const T*>(m_bytes.data() + offset);
    }
    template <class T>
    std::span<const T> ArrayAt(size_t offset, size_t count) const
    {
        return {reinterpret_cast<const T*>(m_bytes.data() + offset), count};
    }
    /// For what may lie at any offset.
    template <class T>
    T CopyAt(size_t offset) const;

    bool FindTables();
    bool IsSequenceSound(uint32_t offset) const;
    bool IsInstrumentSound(size_t index) const;
    bool IsRegionSetSound(size_t index) const;

    Bytes m_bytes;
    std::span<const MusicSequenceEntry> m_sequences;
    std::span<const uint32_t> m_regionSetOffsets;
    std::span<const uint32_t> m_instrumentOffsets;
    std::span<const MusicSampleEntry> m_samples;
};

}  // namespace qelSound
