#pragma once

#include "core/memory/Heap.h"
#include "core/object/Singleton.h"
#include "core/text/String.h"

namespace qelMovie {

enum class MovieResult : int32_t {
    /// It ran to its end, or there was not the memory to play it.
    Finished = 0,
    /// It could not be played, or a button was down when it stopped.
    Interrupted = 2,
};

/// Plays full-screen movies. docs/movies.md describes the files and the playback.
class MoviePlayer : public Singleton<MoviePlayer, AllocKind::QelMovie> {
public:
    /// Where the buffers come from, in place of the main heap. It must outlive the player.
    void SetHeap(HeapAllocator& heap) { m_heap = &heap; }
    /// The number of the audio stream to play.
    void SetOption(int32_t audioChannel) { m_audioChannel = audioChannel; }

    /// Plays `name` and ".pss"; from the archive, if there is one. The movie has the screen and the
    /// sound to itself, and all else stands still until it is over.
    MovieResult Play(const String& name);

private:
    friend Singleton;
    friend void CreateMoviePlayer();
    using Singleton::Create;

    MoviePlayer() = default;

    MovieResult PlayFile(const String& path);

    HeapAllocator* m_heap = &GetMainHeap();
    int32_t m_audioChannel = 0;
};

/// Replaces the player, if there is one.
void CreateMoviePlayer();

}  // namespace qelMovie
