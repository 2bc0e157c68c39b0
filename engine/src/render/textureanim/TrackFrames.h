#pragma once

#include "render/model/RenderObject.h"

namespace qelRender {

/// `TexturedModel::GetTrackFrameCount` for a model that is drawn by this object, which may be null.
inline int32_t CountTrackFrames(const RenderObject* object, int32_t track)
{
    const int32_t trackCount = object ? object->GetTextureTrackCount() : 0;
    if (trackCount == 0 || track >= trackCount) {
        return 0;
    }
    int32_t least = object->GetTrackFrameCount(std::max(track, 0), 0);
    for (int32_t other = 1; track < 0 && other < trackCount; ++other) {
        least = std::min(least, object->GetTrackFrameCount(other, 0));
    }
    return least;
}

}  // namespace qelRender
