#pragma once

#include "core/math/Vec4.h"
#include "files/tuning/TuningData.h"
#include "tests/support/files/ChunkWriter.h"

namespace support {

/// Writes tuning data: a block laid out through `Block()`, its pointers, and its references.
///
///     TuningWriter tuning;
///     tuning.Block().Float(2.5f);
///     const uint32_t title = tuning.Block().ReserveU32();
///     tuning.PointHere(title).Block().Text("Vault");
///     bundle.Add("tunedata", "guard", tuning.GetPayload());
class TuningWriter {
public:
    ChunkWriter& Block() { return m_block; }

    /// Has the word at `offset` point at the byte at `target`.
    TuningWriter& Fixup(uint32_t offset, uint32_t target);
    /// Has the word at `offset` point at what is written next, for which it aligns the block to 4.
    TuningWriter& PointHere(uint32_t offset);
    TuningWriter& Reference(TuningReference kind, std::string name);

    void Write(ChunkWriter& out) const;
    ChunkWriter GetPayload() const;

private:
    ChunkWriter m_block;
    std::vector<std::pair<uint32_t, uint32_t>> m_fixups;
    std::vector<std::pair<TuningReference, std::string>> m_references;
};

/// One actor of a region's "entities" list.
struct ActorRecordWriter {
    void Write(ChunkWriter& out) const;

    std::string name;
    std::string className;
    Vec4 position;
    Vec4 rotation;
    std::string groupName;
    bool atMarker = false;
    TuningWriter properties;
};

}  // namespace support
