/*
 * Builds music data in memory: `TrackWriter` turns chained calls into timed event bytes, and
 * `MusicWriter` gathers samples, instruments and sequences until `GetImage` lays them out. Offsets
 * are reserved or zeroed first and patched once their target's place is known. Samples stay
 * outside the image; `GetBank` appends them after it.
 */
#include "tests/support/sound/MusicWriter.h"

namespace support {
namespace {

template <class Record>
void Put(ChunkWriter& out, const Record& record)
{
    out.Raw(&record, sizeof record);
}

/// Makes the word at `position` point at what is written next.
void PointHere(ChunkWriter& out, uint32_t position)
{
    // Aligns first, so the stored offset is a multiple of 4. It counts from the start of the
    // writer, which is the start of the image.
    out.PatchU32(position, out.Align(4).GetSize());
}

}  // namespace

TrackWriter& TrackWriter::Wait(uint32_t ticks)
{
    // Waits add up here and are written only with the next event.
    m_delta += ticks;
    return *this;
}

TrackWriter& TrackWriter::OnChannel(uint8_t channel)
{
    m_channel = channel;
    return *this;
}

TrackWriter& TrackWriter::Note(uint8_t key, uint32_t ticks, uint8_t velocity)
{
    // The ticks become the delta of the key's release, so the next event starts from there.
    return NoteOn(key, velocity).Wait(ticks).NoteOff(key);
}

TrackWriter& TrackWriter::Bend(int bend)
{
    // Shifts the range to 0 to 16383 and sends the low seven bits first. No bend is 8192, sent as
    // 0x00 0x40.
    const int value = bend + 8192;
    return Message(0xE0, {uint8_t(value & 0x7F), uint8_t(value >> 7)});
}

TrackWriter& TrackWriter::Command(MusicCommand command, const Bytes& data)
{
    ChunkWriter event;
    // The length takes one byte, so the data may have at most 255.
    event.U8(0xFF).U8(static_cast<uint8_t>(command)).U8(data.size()).Raw(data);
    return Event(event.GetBytes());
}

TrackWriter& TrackWriter::Label(uint8_t label)
{
    // Pending waits are not in the bytes yet, so the position lies before them. Giving a label
    // again moves it.
    m_labels[label] = m_bytes.size();
    return *this;
}

TrackWriter& TrackWriter::Event(const Bytes& bytes)
{
    // The delta goes out in groups of seven bits, highest first, with 0x80 set on all but the
    // last: 200 becomes 0x81 0x48. Leading empty groups are left out, but an empty one in the
    // middle is kept, since the test looks at all the higher bits too.
    for (int shift = 28; shift > 0; shift -= 7) {
        if (m_delta >> shift) {
            m_bytes.push_back(0x80 | m_delta >> shift);
        }
    }
    // Always written, so a delta of 0 still takes one byte. The exchange clears the wait for the
    // next event.
    m_bytes.push_back(std::exchange(m_delta, 0) & 0x7F);
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

TrackWriter& TrackWriter::Message(uint8_t kind, Bytes data)
{
    // The channel fills the low four bits of the status, so it must be 0 to 15: 0x90 on channel 2
    // is 0x92.
    return Event(ChunkWriter().U8(kind | m_channel).Raw(data).GetBytes());
}

MusicWriter& MusicWriter::SetEffect(int32_t type, int32_t volume)
{
    m_header.effectType = type;
    m_header.effectVolume = volume;
    return *this;
}

MusicWriter& MusicWriter::AddSample(const Wave& wave, uint8_t rootKey, const WaveOptions& options)
{
    const Bytes data = EncodeAdpcm(wave, options.loopStart);
    m_sampleData.insert(m_sampleData.end(), data.begin(), data.end());
    // The entry holds the encoded length in units of two bytes. The key sits above eight lower
    // bits: 60 gives 0x3C00.
    m_samples.push_back({.halfWordCount = uint32_t(data.size() / 2),
                         .rate = float(options.rate),
                         .tuning = rootKey << 8});
    ++m_header.sampleCount;
    return *this;
}

MusicWriter& MusicWriter::AddInstrument(uint8_t program, const std::vector<MusicRegion>& regions,
                                        const NoteRange& zone)
{
    m_instruments.push_back({program, regions, zone});
    // Each instrument brings exactly one region set, so the two counts stay equal and share an
    // index.
    m_header.regionSetCount = ++m_header.instrumentCount;
    return *this;
}

MusicWriter& MusicWriter::AddSequence(uint32_t id, const std::vector<TrackWriter>& tracks,
                                      uint32_t microsecondsPerBeat)
{
    m_sequences.push_back({id, tracks, microsecondsPerBeat});
    ++m_header.sequenceCount;
    return *this;
}

Bytes MusicWriter::GetImage() const
{
    ChunkWriter out;
    // Must come first: the label table's offset is patched later by its place in this struct.
    Put(out, m_header);
    std::vector<uint32_t> sequenceOffsets;
    for (const Sequence& sequence : m_sequences) {
        // The id is followed by an empty word, whose position is kept for the offset of the
        // sequence.
        sequenceOffsets.push_back(out.U32(sequence.id).ReserveU32());
    }
    const uint32_t count = m_instruments.size();
    const uint32_t offsetTables = out.GetSize();
    // Two tables in a row, region sets and then instruments. With three instruments, number 1 has
    // its words at bytes 4 and 16 of them.
    out.Zeros(2 * count * sizeof(uint32_t));
    out.Raw(m_samples.data(), std::span(m_samples).size_bytes());

    for (uint32_t i = 0; i < count; ++i) {
        const auto& [program, regions, zone] = m_instruments[i];
        PointHere(out, offsetTables + i * sizeof(uint32_t));
        Put(out, MusicRegionSet{.regionCount = uint32_t(regions.size())});
        out.Raw(regions.data(), std::span(regions).size_bytes());
        PointHere(out, offsetTables + (count + i) * sizeof(uint32_t));
        Put(out, MusicInstrument{.program = program, .zoneCount = 1});
        Put(out, MusicZone{.range = zone, .regionSet = i});
    }
    PointHere(out, offsetof(MusicHeader, labelTableOffset));
    WriteLabels(out);
    for (size_t i = 0; i < m_sequences.size(); ++i) {
        PointHere(out, sequenceOffsets[i]);
        WriteSequence(out, m_sequences[i]);
    }
    return out.GetBytes();
}

void MusicWriter::WriteSequence(ChunkWriter& out, const Sequence& sequence)
{
    const MusicSequenceHeader header = {.microsecondsPerBeat = sequence.microsecondsPerBeat,
                                        .ticksPerBeat = kTicksPerBeat,
                                        .trackCount = uint16_t(sequence.tracks.size())};
    Put(out, header);
    // Offsets count from the sequence's own header, past the table: with two tracks the first
    // starts 8 bytes after the header, and the second follows it without padding.
    uint32_t offset = sizeof header + sequence.tracks.size() * sizeof(uint32_t);
    for (const TrackWriter& track : sequence.tracks) {
        out.U32(offset);
        offset += track.GetBytes().size();
    }
    for (const TrackWriter& track : sequence.tracks) {
        out.Raw(track.GetBytes());
    }
}

void MusicWriter::WriteLabels(ChunkWriter& out) const
{
    std::vector<uint32_t> positions;
    for (const Sequence& sequence : m_sequences) {
        for (const TrackWriter& track : sequence.tracks) {
            for (const auto& [label, position] : track.GetLabels()) {
                // The table is indexed by label, so unused numbers below the highest hold 0: label
                // 2 alone gives three words. Positions count within their track. All tracks of all
                // sequences share the table, and the last one to use a label wins.
                positions.resize(std::max<size_t>(positions.size(), label + 1));
                positions[label] = position;
            }
        }
    }
    for (const uint32_t position : positions) {
        out.U32(position);
    }
}

ChunkWriter MusicWriter::GetBank() const
{
    const Bytes image = GetImage();
    ChunkWriter out;
    return out.U32(image.size()).Raw(image).U32(m_sampleData.size()).Raw(m_sampleData);
}

}  // namespace support
