/*
 * Starts the game through `env` in a given folder, with its output and errors going to two files
 * there, and lets a test wait for text, send signals and collect the result. The waiting methods
 * and the destructor learn of the end through HasEnded, which sets m_process to 0 once the child
 * is reaped, so that nothing signals or awaits it again. The status stays in m_status, so Wait can
 * still report it when WaitForOutput has already seen the end.
 */
#include "tests/support/game/GameProcess.h"

#include "tests/support/storage/TempStorage.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace support {
namespace {

constexpr const char* kOutputFile = "stdout.txt";
constexpr const char* kErrorFile = "stderr.txt";
constexpr int kSignalStatusBase = 128;

}  // namespace

std::filesystem::path GetSampleDisc()
{
    return VANTOREL_BINARY_DIR "/disc";
}

GameProcess::GameProcess(const std::filesystem::path& folder,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& wrapper)
    : m_folder(folder)
{
    std::vector<std::string> words = {"env",
                                      "-u",
                                      "DISPLAY",
                                      "-u",
                                      "WAYLAND_DISPLAY",
                                      "-u",
                                      "XDG_RUNTIME_DIR",
                                      "XDG_DATA_HOME=" + folder.string()};
    words.insert(words.end(), wrapper.begin(), wrapper.end());
    words.push_back(VANTOREL_BINARY_DIR "/vantorel");
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers aim into `words`, which must not change from here until the spawn.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // The child opens both files without O_CREAT, so they must exist before the spawn.
    WriteFile(folder / kOutputFile, "");
    WriteFile(folder / kErrorFile, "");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kOutputFile, O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kErrorFile, O_WRONLY, 0);
    EXPECT_EQ(posix_spawnp(&m_process, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess()
{
    Signal(SIGKILL);
    HasEnded(/*wait=*/true);
}

bool GameProcess::WaitForOutput(std::string_view text)
{
    for (bool ended = false; !ended; usleep(5000)) {
        // Asked before the read, so that text printed just before the end is still found by one
        // last read.
        ended = HasEnded(/*wait=*/false);
        if (ReadFile(m_folder / kOutputFile).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void GameProcess::Signal(int signal) const
{
    // A process id of 0 would make kill() signal the test's own process group.
    if (m_process != 0) {
        kill(m_process, signal);
    }
}

GameResult GameProcess::Wait()
{
    HasEnded(/*wait=*/true);
    // A process that SIGKILL (9) ended gives 128 + 9 = 137.
    return {WIFEXITED(m_status) ? WEXITSTATUS(m_status) : kSignalStatusBase + WTERMSIG(m_status),
            ReadFile(m_folder / kOutputFile), ReadFile(m_folder / kErrorFile)};
}

bool GameProcess::HasEnded(bool wait)
{
    // With WNOHANG, waitpid returns 0 while the child still runs; its id or an error both count as
    // the end.
    if (m_process != 0 && waitpid(m_process, &m_status, wait ? 0 : WNOHANG) != 0) {
        m_process = 0;
    }
    return m_process == 0;
}

}  // namespace support
