#pragma once

#include "tests/support/files/KeywordWriter.h"
#include "tests/support/sound/AdpcmEncoder.h"

// Samples, stream files, lip-sync data and sound definitions. A bundle must hold a sample or
// lip-sync data before the definition that uses it.

namespace support {

struct WaveOptions {
    int32_t rate = 48000;
    /// In samples.
    std::optional<size_t> loopStart;
    /// Of a sample in sound memory.
    int32_t priority = 0;
};

/// The payload of a "sample" resource.
ChunkWriter WriteSample(const Wave& wave, const WaveOptions& options = {});

/// A stream file of one channel, or of two that are equally long.
Bytes WriteStream(const std::vector<Wave>& channels, const WaveOptions& options = {});

/// The payload of a "lipsync" resource: a row of values for each frame. A column map has 12
/// entries.
ChunkWriter WriteLipSync(const std::vector<Bytes>& frames, float framesPerSecond,
                         const Bytes& columnMap = {});

/// The least properties of a sound of each type, to which more can be added.
Keywords EffectKeywords(const std::string& sample);
Keywords StreamKeywords(const std::string& wave);
Keywords LipStreamKeywords(const std::string& wave, int32_t sampleCount, int32_t rate = 48000);
Keywords MusicKeywords(const std::string& bank);
/// `script` is "package/class".
Keywords ScriptedKeywords(const std::string& script, const std::vector<std::string>& layers);

/// The payload of a "sound" resource.
ChunkWriter WriteSoundDef(const Keywords& properties);

}  // namespace support
