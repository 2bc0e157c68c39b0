#pragma once

#include "platform/storage/MemoryCard.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace host {

/// A memory card's contents, kept as a folder. Names that begin with '.' are the folder's own
/// bookkeeping and, like links, are no part of the card. Callers hold a HostHeapScope.
class CardFolder {
public:
    explicit CardFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    /// Makes the folder, as a formatted card, if it is not there. False when that fails.
    bool Prepare() const;

    bool IsFormatted() const;
    /// Empties the card.
    CardResult Erase(bool formatted) const;

    int32_t GetFreeKilobytes() const;
    /// Whether the file could be replaced by one of `size` bytes.
    bool HasRoomFor(std::string_view path, int64_t size) const;

    CardResult List(std::string_view pattern, std::vector<CardEntry>& entries) const;
    CardResult MakeDirectory(std::string_view path) const;
    CardResult Delete(std::string_view path) const;

    /// A file that no card could hold is there but cannot be read: it loads as nothing, with
    /// `unreadable` set.
    CardResult Load(std::string_view path, std::vector<std::byte>& contents,
                    bool& unreadable) const;
    /// Whether the name is good for a file, and its directory is there.
    CardResult CheckWritable(std::string_view path) const;
    /// Replaces the file whole or not at all, and has it on the machine's disk before returning.
    CardResult Store(std::string_view path, std::span<const std::byte> contents) const;
    /// Writes what a file being written holds so far beside it, where it does not count yet, so
    /// that a folder that cannot take it fails the write rather than the flush that nobody hears.
    CardResult StoreDraft(std::string_view path, std::span<const std::byte> contents) const;
    /// Removes the draft of a file that was closed without being flushed.
    void DropDraft(std::string_view path) const;

    /// Whether the folder is there, or can be made, and takes new files.
    bool TakesFiles() const;
    /// The card's directories that take new files.
    std::vector<std::string> ListWritableFolders() const;

    /// Tells the user that the file could not be saved, and why; returns `result`.
    CardResult TellNotSaved(std::string_view path, CardResult result,
                            std::string_view reason) const;
    /// Refuses a file that would not fit.
    CardResult TellFull(std::string_view path) const;

private:
    /// Empty when a name cannot be on a card, or is that of a link.
    std::filesystem::path Locate(std::string_view path) const;
    /// Why `Locate` found nothing.
    std::string DescribeUnlocatable(std::string_view path) const;

    std::filesystem::path m_folder;
};

}  // namespace host
