#pragma once

#include "scene/classes/EtpData.h"
#include "tests/support/files/ChunkWriter.h"

#include <array>

namespace support {

/// Writes the "etpdata" resource of a creature class.
///
///     bundle.Add("etpdata", "guard", CreatureClassWriter{.parts = {{"guard", "guard_far=800"}},
///                                                        .scriptClass = "guard"}.GetPayload());
struct CreatureClassWriter {
    using Names = std::vector<std::string>;

    ChunkWriter GetPayload() const;

    std::vector<Names> parts;
    Names requiredReels;
    Names symbols;
    Names optionalReels;
    std::string propertyName;
    std::string behavior;
    std::string scriptClass;
    std::array<float, 3> values{};
    std::vector<EtpSphere> spheres;
    std::vector<EtpFlag> flags;
};

}  // namespace support
