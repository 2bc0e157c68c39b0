#pragma once

#include "tests/support/files/ChunkWriter.h"

#include <optional>

namespace support {

/// Writes a packed archive: a table of contents, then each entry padded to whole sectors.
class ArchiveWriter {
public:
    /// Bigfiles and movies are entered under their base names, with this type.
    static constexpr const char* kPlainType = "null";
    static constexpr const char* kSoundStreamType = "StrStream";

    /// An entry without a locale is for all of them.
    ArchiveWriter& Add(std::string name, Bytes data, const std::string& type = kPlainType,
                       const std::string& locale = {});

    Bytes GetBytes() const;

private:
    struct Entry {
        std::string name;
        Bytes data;
        uint32_t type;
        std::optional<uint32_t> locale;
    };

    Bytes WriteTable(uint32_t firstSector) const;

    std::vector<std::string> m_locales;
    std::vector<std::string> m_types;
    std::vector<Entry> m_entries;
};

}  // namespace support
