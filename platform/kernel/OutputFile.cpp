#include "platform/kernel/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace host {
namespace {

namespace fs = std::filesystem;

/// The drafts that a process ending at once must not leave behind: a screenshot and a sound file at
/// most, and room to spare.
constexpr int kDraftSlots = 4;
constexpr size_t kMaxDraftPath = 4096;
/// What a new file may be, before the user's mask: read and write for all.
constexpr mode_t kNewFileMode = 0666;

struct DraftSlot {
    std::atomic<bool> used = false;
    char path[kMaxDraftPath] = {};
};

DraftSlot g_drafts[kDraftSlots];

/// -1 when every slot is taken, or the path is too long for one.
int RegisterDraft(const fs::path& draft)
{
    if (draft.native().size() >= kMaxDraftPath) {
        return -1;
    }
    for (int slot = 0; slot < kDraftSlots; ++slot) {
        if (!g_drafts[slot].used.load()) {
            draft.native().copy(g_drafts[slot].path, kMaxDraftPath - 1);
            g_drafts[slot].path[draft.native().size()] = '\0';
            g_drafts[slot].used.store(true);
            return slot;
        }
    }
    return -1;
}

void ForgetDraft(int slot)
{
    if (slot >= 0) {
        g_drafts[slot].used.store(false);
    }
}

fs::path GetFolder(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : ".";
}

}  // namespace

std::optional<fs::path> CheckOutputTarget(const fs::path& path, std::string& reason)
{
    std::error_code ignored;
    const bool present = fs::exists(fs::symlink_status(path, ignored));
    if (present && !fs::is_regular_file(fs::status(path, ignored))) {
        reason = "it is there and is not a regular file";
        return std::nullopt;
    }
    // A link keeps pointing where it did.
    fs::path target = fs::is_symlink(path, ignored) ? fs::canonical(path, ignored) : path;
    if (target.empty()) {
        target = path;
    }
    // Even where the superuser could write it, a file that nobody may write is kept.
    struct stat info {};
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if (present && stat(target.c_str(), &info) == 0 && (info.st_mode & kAnyWrite) == 0) {
        reason = "it is read-only";
        return std::nullopt;
    }
    if (present && access(target.c_str(), W_OK) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    if (access(GetFolder(target).c_str(), W_OK | X_OK) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    return target;
}

std::optional<OutputDraft> OutputDraft::Create(const fs::path& target, std::string& reason)
{
    std::string name =
        (GetFolder(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, kNewFileMode & ~mask);
    return OutputDraft(target, name, descriptor);
}

void RemoveDrafts()
{
    for (DraftSlot& slot : g_drafts) {
        if (slot.used.exchange(false)) {
            unlink(slot.path);
        }
    }
}

OutputDraft::OutputDraft(fs::path target, fs::path draft, int descriptor)
    : m_target(std::move(target)),
      m_draft(std::move(draft)),
      m_descriptor(descriptor),
      m_slot(RegisterDraft(m_draft))
{
}

OutputDraft::OutputDraft(OutputDraft&& other) noexcept
    : m_target(std::move(other.m_target)),
      m_draft(std::exchange(other.m_draft, {})),
      m_descriptor(std::exchange(other.m_descriptor, -1)),
      m_slot(std::exchange(other.m_slot, -1))
{
}

OutputDraft::~OutputDraft()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
    ForgetDraft(m_slot);
    if (!m_draft.empty()) {
        unlink(m_draft.c_str());
    }
}

bool OutputDraft::Commit(std::string& reason)
{
    const int descriptor = std::exchange(m_descriptor, -1);
    const bool synced = fsync(descriptor) == 0;
    const int syncError = errno;
    const bool closed = close(descriptor) == 0;
    if (!synced || !closed) {
        reason = std::strerror(synced ? errno : syncError);
        return false;
    }
    // Once it has the target's name, it is no draft to remove.
    ForgetDraft(std::exchange(m_slot, -1));
    if (std::rename(m_draft.c_str(), m_target.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    m_draft.clear();
    return true;
}

}  // namespace host
