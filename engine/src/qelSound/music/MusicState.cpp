/*
 * Holds the one MusicSettings object, built on the first call.
 */
#include "qelSound/music/MusicState.h"

namespace qelSound {

MusicSettings& MUSIC_GetSettings()
{
    static MusicSettings s_settings;
    return s_settings;
}

}  // namespace qelSound
