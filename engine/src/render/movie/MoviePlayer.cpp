/*
 * Brackets each movie with the suspension of the render device, and turns the buttons that
 * playback reports into a result. Play appends the extension and calls PlayFile, which opens the
 * stream, silences the sound system and blocks in RunMovie until the movie is over. An open
 * failure returns before the sound system is touched.
 */
#include "render/movie/MoviePlayer.h"

#include "core/log/Log.h"
#include "files/FileMount.h"
#include "files/FileSystem.h"
#include "files/streams/StreamManager.h"
#include "files/streams/TocArchive.h"
#include "qelSound/SoundManager.h"
#include "render/device/PS2RenderDevice.h"
#include "render/movie/MoviePlayback.h"

namespace qelMovie {
namespace {

std::unique_ptr<DataStream> OpenMovie(const String& path)
{
    FileMount& mount = *FileSystem::GetDefaultMount();
    const TocArchive* const archive = StreamManager::Get().GetArchive();
    return archive ? mount.OpenStreamFrom(archive->OpenEntryByName(path)) : mount.OpenStream(path);
}

}  // namespace

void CreateMoviePlayer()
{
    // The new player starts from the main heap and audio channel 0; settings made on the old one
    // are lost.
    MoviePlayer::Destroy();
    MoviePlayer::Create();
}

MovieResult MoviePlayer::Play(const String& name)
{
    const bool hasDevice = RenderDevice::Exists();
    if (hasDevice) {
        PS2RenderDevice::Get().Suspend();
    }
    const MovieResult result = PlayFile(name + ".pss");
    if (hasDevice) {
        // Reached after a failed open too, since PlayFile reports failure by its result.
        PS2RenderDevice::Get().Resume();
    }
    return result;
}

MovieResult MoviePlayer::PlayFile(const String& path)
{
    const std::unique_ptr<DataStream> stream = OpenMovie(path);
    if (!stream || !stream->WaitUntilOpen()) {
        LogPrintf("The movie '%s' cannot be opened.\n", path.CStr());
        return MovieResult::Interrupted;
    }
    SoundManager::Get().StopForMovie();
    const uint16_t buttons = RunMovie(*stream, *m_heap, m_audioChannel, path);
    SoundManager::Get().StopForMovie();
    return buttons == 0 ? MovieResult::Finished : MovieResult::Interrupted;
}

}  // namespace qelMovie
