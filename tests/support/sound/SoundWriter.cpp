/*
 * Writes the payloads of the sound resources: samples, streams, lip-sync data and the keywords
 * that define a sound. Audio goes through `EncodeAdpcm` behind a small header, and the order of
 * the writes is the layout. The keyword helpers only fill in the properties of each type;
 * `WriteSoundDef` turns them into bytes.
 */
#include "tests/support/sound/SoundWriter.h"

#include "platform/sound/Adpcm.h"
#include "qelSound/driver/StreamHeader.h"

namespace support {
namespace {

/// Any format but 0 stores the channel count as it is.
constexpr uint32_t kStreamFormat = 1;

}  // namespace

ChunkWriter WriteSample(const Wave& wave, const WaveOptions& options)
{
    ChunkWriter out;
    // After the rate come the loop's start and end, both 0 without a loop. A loop from sample 0 is
    // told apart by its end: 0 and 3360 for a wave of that length.
    out.U32(0).S32(options.rate).U32(options.loopStart.value_or(0));
    out.U32(options.loopStart ? wave.size() : 0).S32(options.priority);
    return out.Raw(EncodeAdpcm(wave, options.loopStart));
}

Bytes WriteStream(const std::vector<Wave>& channels, const WaveOptions& options)
{
    ChunkWriter out;
    out.U32(kStreamFormat).S32(options.rate);
    // Here a missing loop has a value of its own, as 0 is a valid start. The length is that of the
    // first channel, so there must be at least one, and all must be equally long.
    out.S32(options.loopStart.value_or(StreamHeader::kNoLoop)).U32(channels.front().size());
    // Pads the header to its full size, where the blocks begin.
    out.U32(channels.size()).U32(0).Align(StreamHeader::kSize);

    std::vector<Bytes> encoded;
    for (const Wave& channel : channels) {
        // Each channel is encoded by itself, since a block's prediction depends on the samples
        // before it in the same channel.
        encoded.push_back(EncodeAdpcm(channel, options.loopStart));
    }
    // Interleaves by block: two channels give left 0, right 0, left 1, right 1.
    for (size_t block = 0; block < encoded.front().size(); block += host::kAdpcmBlockSize) {
        for (const Bytes& channel : encoded) {
            out.Raw(&channel[block], host::kAdpcmBlockSize);
        }
    }
    return out.GetBytes();
}

ChunkWriter WriteLipSync(const std::vector<Bytes>& frames, float framesPerSecond,
                         const Bytes& columnMap)
{
    // Needs at least one frame, and all frames as wide as the first.
    const size_t columns = frames.front().size();
    ChunkWriter out;
    // Three frames of four columns give 4 and 12. The first word tells whether a column map
    // follows; an empty map adds no bytes.
    out.U32(!columnMap.empty()).U32(columns).U32(columns * frames.size()).Float(framesPerSecond);
    out.Raw(columnMap);
    for (const Bytes& frame : frames) {
        out.Raw(frame);
    }
    return out;
}

Keywords EffectKeywords(const std::string& sample)
{
    return Keywords().Name("type", "effect").Name("wave", sample);
}

Keywords StreamKeywords(const std::string& wave)
{
    return Keywords().Name("type", "strstream").Name("wave", wave);
}

Keywords LipStreamKeywords(const std::string& wave, int32_t sampleCount, int32_t rate)
{
    return Keywords()
        .Name("type", "lipstream")
        .Name("wave", wave)
        .Int("samplecount", sampleCount)
        .Int("samplerate", rate);
}

Keywords MusicKeywords(const std::string& bank)
{
    return Keywords().Name("type", "music").Name("music", bank);
}

Keywords ScriptedKeywords(const std::string& script, const std::vector<std::string>& layers)
{
    return Keywords().Name("type", "scripted").Name("script", script).Names("layers", layers);
}

// The name is not part of the payload; it goes to the loader separately.
ChunkWriter WriteSoundDef(const Keywords& properties)
{
    ChunkWriter out;
    properties.Write(out);
    return out;
}

}  // namespace support
