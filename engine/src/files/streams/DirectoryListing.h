#pragma once

#include "core/containers/Map.h"
#include "files/streams/ResourcePathManager.h"

namespace qelResource {

/// What a ".dir" file says: which files have versions for a platform or a locale in subfolders.
///
/// Each line is a path, ":", and for each locale a "0" or "1" for each of the five platforms.
class DirectoryListing {
public:
    /// The versions that one file has.
    class Versions {
    public:
        bool Has(FilePlatform platform, uint32_t locale) const;

    private:
        friend DirectoryListing;

        Array<bool> m_flags{AllocKind::QelSys};
    };

    /// Stops at the first flag that is neither "0" nor "1", logs that, and keeps what came before.
    void Parse(std::string_view text, uint32_t localeCount);

    /// Null for a path that is not listed. Case counts.
    const Versions* Find(const String& path) const { return qelSys::Find(m_files, path); }

private:
    Map<String, Versions> m_files;
};

}  // namespace qelResource
