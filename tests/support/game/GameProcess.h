#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace support {

/// The sample disc of this build.
std::filesystem::path GetSampleDisc();

struct GameResult {
    /// The exit status, or 128 plus the signal that ended the process.
    int status = 0;
    std::string output;
    std::string errors;
};

/// The real executable of this build, running in `folder`, which is also its XDG data folder.
/// It has no display, unless `wrapper` (such as xvfb-run) gives it one.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                const std::vector<std::string>& wrapper = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// False when the process ends without having printed it.
    bool WaitForOutput(std::string_view text);
    void Signal(int signal) const;
    GameResult Wait();

private:
    bool HasEnded(bool wait);

    std::filesystem::path m_folder;
    pid_t m_process = 0;
    int m_status = 0;
};

}  // namespace support
