/*
 * Writes a creature class as one payload whose layout is simply the order of the calls, with a
 * 32-bit count ahead of each list of varying length.
 */
#include "tests/support/scene/CreatureClassWriter.h"

namespace support {
namespace {

void WriteTexts(ChunkWriter& out, const CreatureClassWriter::Names& texts)
{
    out.U32(texts.size());
    for (const std::string& text : texts) {
        out.Text(text);
    }
}

}  // namespace

ChunkWriter CreatureClassWriter::GetPayload() const
{
    ChunkWriter out;
    out.U32(parts.size());
    for (const Names& models : parts) {
        WriteTexts(out, models);
    }
    WriteTexts(out, requiredReels);
    out.U32(symbols.size());
    for (const std::string& symbol : symbols) {
        out.Name(symbol);
    }
    WriteTexts(out, optionalReels);
    out.Text(propertyName).Text(behavior).Text(scriptClass);
    // No count goes ahead of these, unlike the lists around them.
    out.Floats({values.begin(), values.end()});

    out.U32(spheres.size());
    for (const auto& [offsetZ, radius, kind, bone] : spheres) {
        out.S32(offsetZ).S32(radius).S32(kind).S32(bone);
    }
    // Each possible flag gets a byte, 0 or 1, in numeric order, so order and repeats in the list
    // make no difference.
    for (int flag = 0; flag < kEtpFlagCount; ++flag) {
        out.U8(std::ranges::count(flags, EtpFlag{flag}) > 0);
    }
    return out;
}

}  // namespace support
