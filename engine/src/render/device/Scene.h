#pragma once

#include "render/device/DrawBuckets.h"
#include "render/device/Lighting.h"

namespace qelRender {

class GrabTarget;

/// The open scene, as the draw paths see it: they write a packet into the list and file it in the
/// buckets.
struct Scene {
    /// Depths in the order of the sorted draws, before anything in the world.
    static constexpr float kFrameGrabDepth = 13'000'000;
    static constexpr float kProjectionDepth = 11'000'000;

    FrameList& list;
    DrawBuckets& buckets;
    const SceneView& view;
    const Lighting& lighting;
    /// Takes a copy of the picture for the screen-copy parts, when the first of them is drawn.
    GrabTarget& frameGrab;
    bool frameGrabbed = false;
};

}  // namespace qelRender
