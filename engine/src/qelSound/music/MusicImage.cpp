/*
 * Checks a music image once, up front, so that later lookups can read it in place without testing
 * ranges again. Parse first lays out the four tables behind the header, then follows their offsets
 * to the sequences, instruments and region sets and tests the indices that link them. The lookups
 * lean on those tests, so their arguments must come from the same image; FindLabel is the
 * exception and tests its own range. The views point into the caller's bytes, which must outlive
 * the image.
 */
#include "qelSound/music/MusicImage.h"

#include <algorithm>
#include <cstring>

namespace qelSound {
namespace {

// Keeps a sample's byte size, twice this count, within a signed 32-bit integer: 2 * 1073741823 =
// 2147483646.
constexpr uint32_t kMaxSampleHalfWords = INT32_MAX / 2;

// Stops at the first index that fails; a count of zero passes.
bool HoldsForAll(size_t count, auto test)
{
    for (size_t index = 0; index < count; ++index) {
        if (!test(index)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Copies because the value may be unaligned, where a reference would be invalid. The caller must
// have checked the range.
template <class T>
T MusicImage::CopyAt(size_t offset) const
{
    T value;
    std::memcpy(&value, m_bytes.data() + offset, sizeof value);
    return value;
}

std::optional<MusicImage> MusicImage::Parse(Bytes bytes)
{
    MusicImage image;
    image.m_bytes = bytes;
    // The order matters: the later tests use the tables that FindTables sets, and && skips them
    // when it fails.
    const bool sound = image.FindTables() &&
                       std::ranges::all_of(image.m_sequences,
                                           [&](const auto& entry) {
                                               return image.IsSequenceSound(entry.offset);
                                           }) &&
                       HoldsForAll(image.m_instrumentOffsets.size(),
                                   [&](size_t index) { return image.IsInstrumentSound(index); }) &&
                       HoldsForAll(image.m_regionSetOffsets.size(),
                                   [&](size_t index) { return image.IsRegionSetSound(index); }) &&
                       std::ranges::all_of(image.m_samples, [](const MusicSampleEntry& sample) {
                           return sample.halfWordCount <= kMaxSampleHalfWords;
                       });
    return sound ? std::optional(image) : std::nullopt;
}

bool MusicImage::FindTables()
{
    if (!HoldsAligned<MusicHeader>(0)) {
        return false;
    }
    size_t offset = sizeof(MusicHeader);
    // The tables lie back to back, so each one starts where the last ended. With 2 sequences, 3
    // region sets and 1 instrument they start at 60, 76, 88 and 92. A table is set only after its
    // range has passed.
    const auto take = [&]<class T>(std::span<const T>& table, uint32_t count) {
        if (!HoldsAligned<T>(offset, count)) {
            return false;
        }
        table = ArrayAt<T>(offset, count);
        offset += table.size_bytes();
        return true;
    };
    const MusicHeader& header = GetHeader();
    return take(m_sequences, header.sequenceCount) &&
           take(m_regionSetOffsets, header.regionSetCount) &&
           take(m_instrumentOffsets, header.instrumentCount) && take(m_samples, header.sampleCount);
}

bool MusicImage::IsSequenceSound(uint32_t offset) const
{
    if (!Holds(offset, sizeof(MusicSequenceHeader))) {
        return false;
    }
    const auto header = CopyAt<MusicSequenceHeader>(offset);
    if (header.magic != MusicSequenceHeader::kMagic) {
        // Nothing more is ever read of it.
        return true;
    }
    const size_t table = offset + sizeof header;
    return header.trackCount <= MusicSequenceHeader::kMaxTracks &&
           Holds(table, header.trackCount * sizeof(uint32_t)) &&
           HoldsForAll(header.trackCount, [&](size_t track) {
               // Track offsets count from the sequence header. One that points exactly at the end
               // of the image passes, and gives an empty track.
               return Holds(offset, CopyAt<uint32_t>(table + track * sizeof(uint32_t)));
           });
}

bool MusicImage::IsInstrumentSound(size_t index) const
{
    const size_t offset = m_instrumentOffsets[index];
    // Each test makes the next one possible: the record must be in range before its zone count is
    // read, and the zones before they are walked.
    return HoldsAligned<MusicInstrument>(offset) &&
           HoldsAligned<MusicZone>(offset + sizeof(MusicInstrument),
                                   GetInstrument(index).zoneCount) &&
           std::ranges::all_of(GetZones(index), [&](const MusicZone& zone) {
               return zone.regionSet < m_regionSetOffsets.size();
           });
}

bool MusicImage::IsRegionSetSound(size_t index) const
{
    const size_t offset = m_regionSetOffsets[index];
    // The same order as for instruments. A set at 200 with 2 regions has them from 224 up to 432.
    return HoldsAligned<MusicRegionSet>(offset) &&
           HoldsAligned<MusicRegion>(offset + sizeof(MusicRegionSet),
                                     At<MusicRegionSet>(offset).regionCount) &&
           std::ranges::all_of(GetRegions(index), [&](const MusicRegion& region) {
               return region.sample < m_samples.size();
           });
}

std::optional<MusicImage::Sequence> MusicImage::FindSequence(uint32_t id) const
{
    // The first entry with the id decides, even when its magic word is wrong and a later one
    // shares the id.
    const auto entry = std::ranges::find(m_sequences, id, &MusicSequenceEntry::id);
    if (entry == m_sequences.end()) {
        return std::nullopt;
    }
    const Sequence sequence = {CopyAt<MusicSequenceHeader>(entry->offset), entry->offset};
    return sequence.header.magic == MusicSequenceHeader::kMagic ? std::optional(sequence)
                                                                : std::nullopt;
}

MusicImage::Bytes MusicImage::GetTrack(const Sequence& sequence, int track) const
{
    // The track must be below the header's track count. For a sequence at 100, the entry of track
    // 1 is at 100 + 16 + 4 = 120; if it holds 24, the track starts at 124.
    const size_t entry = sequence.offset + sizeof sequence.header + track * sizeof(uint32_t);
    return m_bytes.subspan(sequence.offset + CopyAt<uint32_t>(entry));
}

std::optional<uint32_t> MusicImage::FindLabel(uint8_t label) const
{
    // The table has no count for Parse to test, so the range is tested here. With the table at
    // 400, label 3 is read from 412.
    const uint64_t entry = GetHeader().labelTableOffset + label * sizeof(uint32_t);
    return Holds(entry, sizeof(uint32_t)) ? std::optional(CopyAt<uint32_t>(entry)) : std::nullopt;
}

const MusicInstrument& MusicImage::GetInstrument(size_t index) const
{
    return At<MusicInstrument>(m_instrumentOffsets[index]);
}

std::span<const MusicZone> MusicImage::GetZones(size_t instrument) const
{
    return ArrayAt<MusicZone>(m_instrumentOffsets[instrument] + sizeof(MusicInstrument),
                              GetInstrument(instrument).zoneCount);
}

std::span<const MusicRegion> MusicImage::GetRegions(size_t regionSet) const
{
    const size_t offset = m_regionSetOffsets[regionSet];
    return ArrayAt<MusicRegion>(offset + sizeof(MusicRegionSet),
                                At<MusicRegionSet>(offset).regionCount);
}

uint64_t MusicImage::GetSampleDataSize() const
{
    // Summed in 64 bits, since three samples of the largest size would already overflow 32.
    uint64_t size = 0;
    for (const MusicSampleEntry& sample : m_samples) {
        size += sample.GetSize();
    }
    return size;
}

}  // namespace qelSound
