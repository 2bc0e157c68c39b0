#pragma once

#include "render/RenderDevice.h"

namespace qelRender {

/// Redraws the finished picture through a deformable grid, as the callback of its owner directs.
class FullScreenPass {
public:
    FullScreenPass(FullScreenCallback callback, void* context);
    ~FullScreenPass();
    FullScreenPass(const FullScreenPass&) = delete;
    FullScreenPass& operator=(const FullScreenPass&) = delete;

    /// Deletes the pass at the end of the frame.
    void Release();

    /// Adds the pass to the open scene as its last draw. `seconds` go to the vertex function.
    void Render(float seconds);
    bool IsActive() const;

private:
    FullScreenCallback m_callback;
    void* m_context;
    bool m_firstUse = true;
};

}  // namespace qelRender
