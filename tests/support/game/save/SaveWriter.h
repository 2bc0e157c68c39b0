#pragma once

#include "tests/support/files/ChunkWriter.h"

namespace support {

class ScriptAssembler;

/// Writes a saved game. The disc's "newgame.dat" is one, and fixes what all later ones can hold.
///
///     SaveWriter save(scripts);  // with the persistent members of the package "global"
///     save.Level("atrium", /*mapBytes=*/16).Region(scripts, "hall");
///     files.AddDiscFile("newgame.dat", save.GetBytes());
struct SaveWriter {
    /// A chunk's data, without its check word.
    struct Entry {
        std::string name;
        Bytes data;
    };

    /// With a block that has no entries, for the package id 0.
    SaveWriter();
    explicit SaveWriter(const ScriptAssembler& scripts);

    /// Nothing of it has been visited.
    SaveWriter& Level(std::string name, size_t mapBytes);
    /// With the persistent members of the package of that name.
    SaveWriter& Region(const ScriptAssembler& scripts, const std::string& name);
    /// One that keeps nothing.
    SaveWriter& Region(std::string name);

    Bytes GetBytes() const;

    float percentComplete = 0.0f;
    uint32_t icon = 0;
    int32_t regionIndex = 0;
    Bytes globalData;
    std::vector<Entry> levels;
    std::vector<Entry> regions;
};

}  // namespace support
