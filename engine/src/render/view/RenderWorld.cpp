/*
 * Holds the main render world, with its list of drawables and at most one full-screen pass. The
 * list keeps bare pointers, so a drawable has to be removed before it is deleted. An effect is set
 * once and then added to each scene by UpdateFullScreenEffect, which passes it the time since it
 * was set.
 */
#include "render/view/RenderWorld.h"

#include "render/screen/FSFX.h"
#include "render/screen/FullScreenPass.h"
#include "render/view/Drawable.h"

namespace qelRender {
namespace {

/// Behind the ordinary sorted draws. What is sorted behind even this leaves its outline in the
/// picture's alpha, where the effect can find it.
constexpr float kClearAlphaDepth = -10'000'000;

RenderWorld* s_mainWorld = nullptr;

}  // namespace

RenderWorld::~RenderWorld()
{
    SetActiveFSFX(nullptr, this);
    SetFullScreenEffect(nullptr, nullptr);
}

void RenderWorld::AddDrawable(Drawable* drawable)
{
    m_fallbackList.PushBack(drawable);
}

void RenderWorld::RemoveDrawable(Drawable* drawable)
{
    m_fallbackList.RemoveIf([drawable](const Drawable* entry) { return entry == drawable; });
}

void RenderWorld::DrawFallbackList(int32_t stamp) const
{
    DrawDrawables(m_fallbackList, stamp);
}

void RenderWorld::SetFullScreenEffect(FullScreenCallback callback, void* userData)
{
    // The member is cleared before the release, so it stays null if no new callback follows.
    if (FullScreenPass* old = std::exchange(m_fullScreenPass, nullptr)) {
        old->Release();
    }
    if (callback) {
        m_fullScreenPass = RenderDevice::Get().CreateFullScreenPass(callback, userData);
        m_effectTimer.Reset();
        m_effectTimer.Start();
    }
}

void RenderWorld::UpdateFullScreenEffect()
{
    if (m_fullScreenPass) {
        // The quad leaves the picture's colours as they are, and its depth sorts it behind the
        // ordinary draws.
        RenderDevice::Get().DrawFullScreenQuad(Material::kNoColourWrite, kClearAlphaDepth);
        m_fullScreenPass->Render(MicrosecondsToSeconds(m_effectTimer.Elapsed()));
    }
}

void CreateRenderWorld()
{
    assert(!s_mainWorld);
    s_mainWorld = new (AllocKind::QelScene) RenderWorld;
}

void DestroyRenderWorld()
{
    // The global is already null while the destructor runs, and a second call deletes null, which
    // does nothing.
    delete std::exchange(s_mainWorld, nullptr);
}

RenderWorld* GetMainRenderWorld()
{
    return s_mainWorld;
}

}  // namespace qelRender
