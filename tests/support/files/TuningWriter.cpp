/*
 * Collects a block, its pointers and its references separately and joins them only in `Write`, as
 * three sections that each start with a size or count. Pointers are pairs of offsets within the
 * block.
 */
#include "tests/support/files/TuningWriter.h"

namespace support {

TuningWriter& TuningWriter::Fixup(uint32_t offset, uint32_t target)
{
    m_fixups.emplace_back(offset, target);
    return *this;
}

TuningWriter& TuningWriter::PointHere(uint32_t offset)
{
    // Aligning first makes the target the place of the next value: a block of 6 bytes is padded to
    // 8, and 8 is the target.
    return Fixup(offset, m_block.Align(sizeof(uint32_t)).GetSize());
}

TuningWriter& TuningWriter::Reference(TuningReference kind, std::string name)
{
    m_references.emplace_back(kind, std::move(name));
    return *this;
}

void TuningWriter::Write(ChunkWriter& out) const
{
    out.U32(m_block.GetSize()).Raw(m_block.GetBytes());
    out.U32(static_cast<uint32_t>(m_fixups.size()));
    for (const auto& [offset, target] : m_fixups) {
        out.U32(offset).U32(target);
    }
    out.U32(static_cast<uint32_t>(m_references.size()));
    for (const auto& [kind, name] : m_references) {
        out.U32(static_cast<uint32_t>(kind)).Text(name);
    }
}

ChunkWriter TuningWriter::GetPayload() const
{
    ChunkWriter out;
    Write(out);
    return out;
}

void ActorRecordWriter::Write(ChunkWriter& out) const
{
    out.BeginChunk("actor").Text(name).Text(className);
    out.Vector3(position).Vector3(rotation).Text(groupName).U8(atMarker);
    properties.Write(out);
    out.EndChunk();
}

}  // namespace support
