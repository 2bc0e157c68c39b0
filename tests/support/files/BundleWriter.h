#pragma once

#include "tests/support/files/ChunkWriter.h"

namespace support {

/// Writes a bigfile (".bg2"): a symbol table, then resources in the order of adding.
class BundleWriter {
public:
    /// The payload's own symbols become the resource's string table.
    BundleWriter& Add(const ChunkTag& tag, std::string name, ChunkWriter payload,
                      std::string locale = "default");

    Bytes GetBytes() const;

private:
    struct Resource {
        ChunkTag tag;
        std::string name;
        std::string locale;
        ChunkWriter payload;
    };

    std::vector<Resource> m_resources;
};

}  // namespace support
