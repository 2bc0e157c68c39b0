#pragma once

#include "tests/support/files/KeywordWriter.h"

namespace support {

/// The payload of an "effect" resource.
///
///     WriteEffect(Keywords().Bool("particle.Lifetime", true).Int("effect.MaxParticles", 20));
inline ChunkWriter WriteEffect(const Keywords& settings, std::string_view kind = "particle")
{
    ChunkWriter out;
    out.Name(kind).U16(0);
    settings.Write(out);
    return out;
}

}  // namespace support
