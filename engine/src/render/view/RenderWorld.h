#pragma once

#include "core/containers/Array.h"
#include "core/time/CycleTimer.h"
#include "render/RenderDevice.h"

namespace qelRender {

class Drawable;

/// What a view draws besides the cells: the drawables that lie in none, and the full-screen effect.
class RenderWorld {
public:
    RenderWorld() = default;
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    /// The fallback list does not own its drawables.
    void AddDrawable(Drawable* drawable);
    /// Removes every entry of it.
    void RemoveDrawable(Drawable* drawable);
    void DrawFallbackList(int32_t stamp) const;

    /// Replaces the effect and restarts its time. A null callback ends it.
    void SetFullScreenEffect(FullScreenCallback callback, void* userData);
    /// Adds the effect to the open scene. Its time is the clock's, whatever the game's time scale.
    void UpdateFullScreenEffect();

private:
    Array<Drawable*> m_fallbackList{AllocKind::QelScene};
    FullScreenPass* m_fullScreenPass = nullptr;
    CycleTimer m_effectTimer;
};

void CreateRenderWorld();
/// Before the render device is destroyed.
void DestroyRenderWorld();
/// Null when there is none.
RenderWorld* GetMainRenderWorld();

}  // namespace qelRender
