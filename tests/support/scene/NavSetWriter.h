/*
 * Serializes navigation sets for tests as a count followed by each set's name, loop flag, point
 * count and points. Nothing is checked or reordered, so sets and points land in the order given.
 */
#pragma once

#include "scene/navigation/NavSet.h"
#include "tests/support/files/ChunkWriter.h"

namespace support {

struct NavPointWriter {
    Vec4 position;
    Vec4 rotation;
    std::string type = "DefaultPoint";
    std::string name;
    uint32_t userData = 0;
};

struct NavSetWriter {
    std::string name;
    bool isLoop = false;
    std::vector<NavPointWriter> points;
};

/// The body of a "navpnts" chunk.
inline ChunkWriter& WriteNavSets(ChunkWriter& out, const std::vector<NavSetWriter>& sets)
{
    // An empty list still writes its count of 0. A set without points likewise ends right after
    // its own count.
    out.U16(sets.size());
    for (const auto& [name, isLoop, points] : sets) {
        out.Name(name).U32(isLoop ? NavSet::kLoop : 0).U16(points.size());
        for (const NavPointWriter& point : points) {
            out.Name(point.type).Name(point.name).U32(point.userData);
            out.Vector3(point.position).Vector3(point.rotation);
        }
    }
    return out;
}

}  // namespace support
