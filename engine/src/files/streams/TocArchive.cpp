/*
 * Finds files packed into one archive and presents each as a file of its own. Opening checks a
 * marker, reads the whole table of contents into memory and decodes locales, types and entries in
 * that order, then opens the archive a second time for asynchronous reads. Lookups search the
 * sorted entries without touching the device. The windows they lead to share that one asynchronous
 * file and only shift the offsets of reads.
 */
#include "files/streams/TocArchive.h"

#include "core/log/Log.h"
#include "core/util/ByteBuffer.h"
#include "files/FileSystem.h"

#include <bit>

namespace qelResource {
namespace {

constexpr int32_t kFormatMarker = 1;
constexpr int32_t kMaxTextLength = 1023;
constexpr uint32_t kAllLocales = ~0u;
constexpr uint32_t kLocaleBits = 32;

/// One entry of the archive, seen as a file. Reads are in whole sectors, so they may pass its end.
class EntryWindow final : public AsyncFile {
public:
    EntryWindow(AsyncFile& archive, TocArchive::Location location)
        : m_archive(archive), m_location(location)
    {
    }

    OpenMode GetMode() const override { return OpenMode::Read; }
    AsyncStatus GetStatus() override { return m_archive.GetStatus(); }
    int32_t GetSize() override { return m_location.size; }
    AsyncRequestPtr Write(int32_t, int32_t, const void*) override { return nullptr; }
    // The window deletes itself, so it must come from `new`; the archive's file is shared and
    // stays open.
    void Close() override { delete this; }

    AsyncRequestPtr Read(int32_t offset, int32_t size, void* buffer) override
    {
        // This cannot overflow: `ReadEntries` refuses an entry whose end lies beyond INT32_MAX.
        const int32_t start = m_location.sector * kSectorSize;
        // Written as a subtraction because `start + offset` could itself overflow in the test.
        if (offset < 0 || offset > INT32_MAX - start) {
            return nullptr;
        }
        return m_archive.Read(start + offset, size, buffer);
    }

private:
    AsyncFile& m_archive;
    TocArchive::Location m_location;
};

bool ReadExactly(File& file, void* buffer, int32_t size)
{
    return file.Read(size, buffer) == size;
}

Symbol MakeEntryName(String text)
{
    // Both the table's names and the names asked for pass through here. Without that, two
    // spellings of one name would give different symbols and the search would miss.
    text.ReplaceChar('\\', '/');
    text.ToLower();
    return Symbol(text);
}

Symbol GetBaseName(const String& path)
{
    uint32_t slash = path.ReverseFind('\\');
    if (slash == String::kNone) {
        slash = path.ReverseFind('/');
    }
    const String name = slash == String::kNone ? path : path.Substr(slash + 1);
    // The directories are cut first, so a dot in one of them does not count. Only the last
    // extension goes: "vault.old.bg2" becomes "vault.old".
    return Symbol(name.Substr(0, name.ReverseFind('.')));
}

auto MakeSortKey(const Symbol& name, const ChunkTag& type)
{
    // The order is by symbol index, not by alphabet. It need only be the same for sorting and
    // searching, and it spares comparing texts.
    return std::pair(name.GetIndex(), std::bit_cast<uint64_t>(type));
}

constexpr auto kGetSortKey = [](const auto& entry) { return MakeSortKey(entry.name, entry.type); };

}  // namespace

/// Takes unaligned values from the table. After anything out of range it gives only zeros.
class TocArchive::TocReader {
public:
    explicit TocReader(std::span<const uint8_t> table) : m_rest(table) {}

    bool IsSound() const { return m_sound; }
    // Failure sticks: once a condition was false, this returns false for true conditions too.
    bool Require(bool condition) { return m_sound &= condition; }

    int32_t ReadInt()
    {
        int32_t value = 0;
        // Copied byte by byte since the table aligns nothing. When too few bytes are left, `Take`
        // gives none and the value stays 0.
        std::ranges::copy(Take(sizeof(value)), reinterpret_cast<uint8_t*>(&value));
        return value;
    }

    /// Every item takes at least a word, which keeps the count within reason.
    uint32_t ReadCount()
    {
        // A negative count turns into a huge unsigned one and fails the test below. With 100 bytes
        // left, 25 is the highest count that passes.
        const uint32_t count = ReadInt();
        return Require(count <= m_rest.size() / sizeof(int32_t)) ? count : 0;
    }

    /// A zero among the characters ends the text early.
    String ReadText()
    {
        const uint32_t length = ReadInt();
        // The result can be ignored: a length that is too great marks the reader as failed, and
        // `Take` then yields an empty span.
        Require(length <= kMaxTextLength);
        const std::span<const uint8_t> bytes = Take(length);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return String(text.substr(0, text.find('\0')));
    }

private:
    std::span<const uint8_t> Take(size_t size)
    {
        // `Require` also answers for earlier failures, so nothing more is taken after one, even if
        // the size would fit.
        size = Require(size <= m_rest.size()) ? size : 0;
        // Moves the rest past the bytes and returns them from the front of the old rest. The size
        // was clamped above, as `subspan` and `first` demand.
        return std::exchange(m_rest, m_rest.subspan(size)).first(size);
    }

    std::span<const uint8_t> m_rest;
    bool m_sound = true;
};

std::unique_ptr<TocArchive> TocArchive::Open(const Symbol& path, const Symbol& locale)
{
    if (!path) {
        return nullptr;
    }
    FileMount& mount = *FileSystem::GetDefaultMount();
    std::unique_ptr<File> file = mount.OpenFile(path.ToString(), OpenMode::Read);
    int32_t marker = 0;
    if (!file) {
        LogChannel(Channel::RsrcMgr).Printf("The archive file '%s' is missing.\n", path.GetText());
        return nullptr;
    }
    if (!ReadExactly(*file, &marker, sizeof(marker)) || marker != kFormatMarker) {
        LogChannel(Channel::RsrcMgr).Printf("The archive file '%s' is damaged.\n", path.GetText());
        return nullptr;
    }

    std::unique_ptr<TocArchive> archive(new (AllocKind::QelFile) TocArchive(path, locale));
    if (!archive || !archive->ReadToc(*file)) {
        LogChannel(Channel::RsrcMgr)
            .Printf("Failed while loading the table of contents of the archive file '%s'.\n",
                    path.GetText());
        return nullptr;
    }
    // Each entry that is cut fails by its own path when it is read.
    if (const int cut = archive->CountEntriesBeyond(file->GetSize()); cut > 0) {
        LogChannel(Channel::RsrcMgr)
            .Printf("The archive file '%s' is cut short: %d of its entries end beyond it.\n",
                    path.GetText(), cut);
    }
    file.reset();
    // Entry windows refer to this file, which is why they must not outlive the archive.
    archive->m_file = mount.OpenAsyncFile(archive->m_path, OpenMode::Read);
    return archive->m_file ? std::move(archive) : nullptr;
}

std::optional<TocArchive::Location> TocArchive::FindEntry(const Symbol& name,
                                                          const ChunkTag& type) const
{
    const Symbol entryName = MakeEntryName(name.ToString());
    const auto key = MakeSortKey(entryName, type);
    const Entry* entry = std::ranges::lower_bound(m_entries, key, {}, kGetSortKey);
    // The search gives the first entry that is not below the key, which may be a different one or
    // the end.
    if (entry == m_entries.end() || kGetSortKey(*entry) != key) {
        return std::nullopt;
    }
    return entry->location;
}

AsyncFilePtr TocArchive::OpenEntry(const Symbol& name, const ChunkTag& type) const
{
    const std::optional<Location> location = FindEntry(name, type);
    return AsyncFilePtr(location ? new (AllocKind::QelFile) EntryWindow(*m_file, *location)
                                 : nullptr);
}

AsyncFilePtr TocArchive::OpenEntryByName(const String& path) const
{
    return OpenEntry(GetBaseName(path), kPlainType);
}

bool TocArchive::Contains(const String& path) const
{
    return FindEntry(GetBaseName(path), kPlainType).has_value();
}

int TocArchive::CountEntriesBeyond(int32_t fileSize) const
{
    return static_cast<int>(std::ranges::count_if(m_entries, [&](const Entry& entry) {
        return int64_t{entry.location.sector} * kSectorSize + entry.location.size > fileSize;
    }));
}

void TocArchive::ReportMissingEntry(const char* name)
{
    LogChannel(Channel::RsrcMgr)
        .Printf("Could not locate resource, \"%s\", in archive file.\n", name);
}

bool TocArchive::ReadToc(File& file)
{
    int32_t tocSize = 0;
    // The size is held against what the file still has before any memory is taken for it.
    if (!ReadExactly(file, &tocSize, sizeof(tocSize)) || tocSize <= 0 ||
        tocSize > file.GetSize() - file.Tell()) {
        return false;
    }
    ByteBuffer table(tocSize);
    if (!table.GetData() || !ReadExactly(file, table.GetData(), tocSize)) {
        return false;
    }

    // Rounded down: the data area begins with the sector in which the table ends.
    const int32_t dataSector = file.Tell() / kSectorSize;
    // The three parts share one reading position and must be read in file order. No check is
    // needed between them, since a failed reader gives zeros and empty counts; the one at the end
    // covers all.
    TocReader reader(table.GetBytes());
    const uint32_t wantedMask = ReadLocaleMask(reader);
    ReadEntries(reader, wantedMask, dataSector);
    return reader.IsSound();
}

/// Reads the locale tags, the last of which is bit 0, and returns the bit of our locale. Only the
/// last 32 tags have a bit: our locale among the earlier ones wants every entry, as one that is not
/// among the tags does.
uint32_t TocArchive::ReadLocaleMask(TocReader& reader) const
{
    uint32_t mask = kAllLocales;
    bool found = false;
    uint32_t tagsLeft = reader.ReadCount();
    while (reader.IsSound() && tagsLeft-- > 0) {
        // The text is read before `found` is tested, as each tag must be consumed even after a
        // match, or the types and entries behind would be misread. The first match counts.
        if (reader.ReadText() == m_locale.GetText() && !found) {
            found = true;
            // `tagsLeft` is already lowered here. Of three tags, the first has 2 left and gets the
            // mask 4, the last has 0 left and gets 1. Shifting by 32 or more would be undefined.
            mask = tagsLeft < kLocaleBits ? 1u << tagsLeft : kAllLocales;
        }
    }
    return mask;
}

void TocArchive::ReadEntries(TocReader& reader, uint32_t wantedMask, int32_t dataSector)
{
    Array<ChunkTag> types(AllocKind::QelFile);
    types.Resize(reader.ReadCount());
    for (ChunkTag& type : types) {
        const String text = reader.ReadText();
        // The archive's word has nine characters, one more than a tag holds, so it is mapped by
        // hand.
        type = text == "StrStream" ? kSoundStreamType : ChunkTag(text.CStr());
    }

    Array<Entry> entries(AllocKind::QelFile);
    for (uint32_t left = reader.ReadCount(); left > 0; --left) {
        const uint32_t typeIndex = reader.ReadInt();
        const String name = reader.ReadText();
        const uint32_t localeMask = reader.ReadInt();
        // Added in 64 bits, so that a great sector number cannot wrap around before the range
        // test.
        const int64_t sector = int64_t{dataSector} + reader.ReadInt();
        const int32_t size = reader.ReadInt();
        const bool addressable =
            sector >= dataSector && size >= 0 && sector * kSectorSize + size <= INT32_MAX;
        // One bad entry rejects the whole table: `m_entries` stays empty and `ReadToc` returns
        // false.
        if (!reader.Require(typeIndex < types.GetCount() && addressable)) {
            return;
        }
        // A mask of 0 belongs to every locale. With a wanted mask of 4, an entry with mask 5 is
        // kept and one with mask 3 is dropped.
        if (localeMask == 0 || (localeMask & wantedMask) != 0) {
            entries.PushBack(
                {MakeEntryName(name), types[typeIndex], {static_cast<int32_t>(sector), size}});
        }
    }

    // Stable, so that the first of two equal entries is found. The copy has no spare capacity.
    std::ranges::stable_sort(entries, {}, kGetSortKey);
    m_entries = entries;
}

}  // namespace qelResource
