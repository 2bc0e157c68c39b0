#pragma once

#include <string>
#include <string_view>

// The disc drive, and the folders that stand behind the device names. Game thread only.

namespace host {

/// The folder that "cdrom0:" and "host0:" name. Empty, as at first, means that there is no disc.
void SetDiscFolder(std::string_view folder);
const std::string& GetDiscFolder();

/// The folder that "host:" names, where the log file goes. Empty, as at first, means none.
void SetHostFolder(std::string_view folder);
const std::string& GetHostFolder();

enum class DiscType {
    None = 0,
    Detecting = 1,
    OldCd = 16,
    OldCdWithAudio = 17,
    Cd = 18,
    CdWithAudio = 19,
    Dvd = 20,
    AudioCd = 253,
    VideoDvd = 254,
    Illegal = 255,
};

enum class MediaMode { Cd, Dvd };

/// Resets the drive. A folder has nothing to spin up, so the drive is ready on return, and each
/// command below is complete on return as well.
void InitDiscDrive();

/// A DVD when the disc folder exists, else none.
DiscType GetDiscType();

void SetMediaMode(MediaMode mode);
MediaMode GetMediaMode();

}  // namespace host
