#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "files/AsyncFile.h"
#include "files/resource/ChunkHeader.h"

#include <optional>

namespace qelResource {

/// The packed archive: a table of contents, then the entries' data in whole sectors. The table is
/// read once, and only the entries of one locale are kept.
class TocArchive {
public:
    /// The type of bigfiles and movies.
    static constexpr ChunkTag kPlainType = "null";
    /// The type of streamed sounds and lip-sync waves.
    static constexpr ChunkTag kSoundStreamType = "strstrem";

    struct Location {
        int32_t sector;  ///< From the start of the archive.
        int32_t size;    ///< In bytes.
    };

    /// Opens it on the default mount. Null for an empty path and for a file that is no archive.
    static std::unique_ptr<TocArchive> Open(const Symbol& path, const Symbol& locale);

    /// The name matches in any case, and with either kind of slash.
    std::optional<Location> FindEntry(const Symbol& name, const ChunkTag& type) const;
    /// The entry as a file of its own, which must not outlive the archive; null when there is none.
    AsyncFilePtr OpenEntry(const Symbol& name, const ChunkTag& type) const;

    // These look for a plain entry under the path's base name: "a/b/vault.bg2" is "vault".
    AsyncFilePtr OpenEntryByName(const String& path) const;
    bool Contains(const String& path) const;

    const String& GetPath() const { return m_path; }
    const Symbol& GetLocale() const { return m_locale; }

    /// For callers that cannot do without the entry.
    static void ReportMissingEntry(const char* name);

private:
    class TocReader;

    struct Entry {
        Symbol name;
        ChunkTag type;
        Location location;
    };

    TocArchive(const Symbol& path, const Symbol& locale) : m_locale(locale), m_path(path) {}

    bool ReadToc(File& file);
    int CountEntriesBeyond(int32_t fileSize) const;
    uint32_t ReadLocaleMask(TocReader& reader) const;
    void ReadEntries(TocReader& reader, uint32_t wantedMask, int32_t dataSector);

    Symbol m_locale;
    String m_path;
    Array<Entry> m_entries{AllocKind::QelFile};  ///< Sorted by the name's index, then by type.
    AsyncFilePtr m_file;
};

}  // namespace qelResource
