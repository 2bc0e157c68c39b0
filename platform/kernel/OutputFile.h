#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Files that the user asked the program to write. Each is written beside its target, under a name
// of its own, and takes the target's place only when it is whole: a run that is refused, or whose
// output fails, leaves an old file as it was.

namespace host {

/// Where the output to `path` will go: the file that a link names, or the path itself. Nothing,
/// with the reason in `reason`, when the target could not be replaced: it is there and is not a
/// regular file, it is read-only, or its folder takes no new file.
std::optional<std::filesystem::path> CheckOutputTarget(const std::filesystem::path& path,
                                                       std::string& reason);

/// Removes every draft that has not been committed. Safe in a signal handler, for a process that is
/// to end at once.
void RemoveDrafts();

/// A file being written beside its target. Destroying one that was not committed removes it, and
/// so does `RemoveDrafts`.
class OutputDraft {
public:
    /// Makes a new file beside `target` (the result of `CheckOutputTarget`), with the mode that a
    /// new target would have. Nothing, with the reason, when it cannot be made.
    static std::optional<OutputDraft> Create(const std::filesystem::path& target,
                                             std::string& reason);

    OutputDraft(OutputDraft&& other) noexcept;
    OutputDraft& operator=(OutputDraft&&) = delete;
    ~OutputDraft();

    /// Open for writing until it is committed.
    int GetDescriptor() const { return m_descriptor; }

    /// Puts it on the disk, closes it and gives it the target's name. False, with the reason,
    /// when any of that fails; the draft is then removed and the target left as it was.
    bool Commit(std::string& reason);

private:
    OutputDraft(std::filesystem::path target, std::filesystem::path draft, int descriptor);

    std::filesystem::path m_target;
    std::filesystem::path m_draft;
    int m_descriptor;
    /// Where `RemoveDrafts` finds it; -1 when it has no place there.
    int m_slot;
};

}  // namespace host
