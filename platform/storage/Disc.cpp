/*
 * Keeps two folder paths and the media mode as plain state, and works out the disc type afresh
 * from the file system at each query.
 */
#include "platform/storage/Disc.h"

#include "platform/kernel/GameThread.h"

#include <sys/stat.h>

namespace host {
namespace {

std::string g_discFolder;
std::string g_hostFolder;
MediaMode g_mediaMode = MediaMode::Cd;

}  // namespace

void SetDiscFolder(std::string_view folder)
{
    const HostHeapScope hostHeap;
    g_discFolder = folder;
}

const std::string& GetDiscFolder()
{
    return g_discFolder;
}

void SetHostFolder(std::string_view folder)
{
    const HostHeapScope hostHeap;
    g_hostFolder = folder;
}

const std::string& GetHostFolder()
{
    return g_hostFolder;
}

void InitDiscDrive()
{
    g_mediaMode = MediaMode::Cd;
}

DiscType GetDiscType()
{
    // An empty or missing folder makes stat fail, and a plain file fails the S_ISDIR test, so both
    // give None.
    struct stat info {};
    const bool present = stat(g_discFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return present ? DiscType::Dvd : DiscType::None;
}

void SetMediaMode(MediaMode mode)
{
    g_mediaMode = mode;
}

MediaMode GetMediaMode()
{
    return g_mediaMode;
}

}  // namespace host
