#pragma once

#include "core/math/Mat44.h"

namespace qelRender {

/// Takes where a view hears from: its camera, or the creature that it listens at. The scene puts
/// the sound listener there through it, so that views need not know of sound.
class ListenerPlacement {
public:
    virtual void PlaceListener(const Mat44& matrix) = 0;

protected:
    ~ListenerPlacement() = default;
};

}  // namespace qelRender
