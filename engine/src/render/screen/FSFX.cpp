/*
 * Keeps the running full-screen effect of each render world and connects it to that world's pass.
 * SetActiveFSFX gives the world a plain function with the effect as its context. The pass's
 * questions arrive there, and the effect they name is remembered for the vertex calls, which carry
 * no effect of their own.
 */
#include "render/screen/FSFX.h"

#include "core/containers/Map.h"
#include "render/view/RenderWorld.h"
#include "render/view/View.h"

#include <optional>

namespace qelRender {
namespace {

/// Owns the effects. A world ends its effect when it is destroyed.
Map<RenderWorld*, FSFXEffect*> s_activeEffects;
/// The effect that a pass is asking, to which its vertices go too.
const FSFXEffect* s_currentEffect = nullptr;

FSFXMode s_mode = FSFXMode::AfterView;
float s_timeOffset = 0;
std::optional<float> s_centreTime;
ScreenPoint s_centre;

int32_t FSFXParameterDispatch(int32_t code, void* effect)
{
    s_currentEffect = static_cast<const FSFXEffect*>(effect);
    return s_currentEffect->GetParameter(FullScreenCode(code));
}

void FSFXVertexDispatch(FullScreenVertex& vertex, float seconds)
{
    // Null before the first question, and again after an effect has been deleted.
    if (s_currentEffect) {
        s_currentEffect->ComputeVertex(vertex, seconds);
    }
}

void SetActiveFSFXEntry(RenderWorld* world, FSFXEffect* effect)
{
    if (effect) {
        s_activeEffects[world] = effect;
    } else {
        s_activeEffects.erase(world);
    }
}

FSFXKind GetKindOf(const FSFXEffect* effect)
{
    return effect ? effect->GetKind() : FSFXKind::None;
}

}  // namespace

int32_t FSFXEffect::GetParameter(FullScreenCode code) const
{
    switch (code) {
    case FullScreenCode::Columns:
    case FullScreenCode::Rows:
        return 1;
    case FullScreenCode::VertexFunction:
        return static_cast<int32_t>(AddressToWord(FSFXVertexDispatch));
    default:
        return GetDefaultAnswer(code);
    }
}

void SetActiveFSFX(std::unique_ptr<FSFXEffect> effect, RenderWorld* world)
{
    world = world ? world : GetMainRenderWorld();
    if (!world) {
        return;
    }
    // Otherwise a new target could be given the old one's centre for the same time.
    s_centreTime.reset();
    FSFXEffect* active = FindActiveFSFX(world);
    // Two nulls count as the same kind too, so ending an effect where none runs does nothing. A
    // newcomer of the running kind is destroyed on return, once its parameters are copied.
    if (GetKindOf(active) == GetKindOf(effect.get())) {
        if (effect) {
            active->TakeOver(*effect);
        }
        return;
    }

    if (active) {
        // The old effect stops before the new one starts. If both mark the same target, the other
        // order would clear the new mark.
        active->OnStop();
        delete active;
        s_currentEffect = nullptr;
    }
    if (effect) {
        effect->OnStart();
    }
    // The world gets a plain pointer; ownership passes to the map in the next step.
    world->SetFullScreenEffect(effect ? FSFXParameterDispatch : nullptr, effect.get());
    SetActiveFSFXEntry(world, effect.release());
}

FSFXEffect* FindActiveFSFX(RenderWorld* world)
{
    return Lookup(s_activeEffects, world);
}

void SetFSFXMode(FSFXMode mode)
{
    s_mode = mode;
}

FSFXMode GetFSFXMode()
{
    return s_mode;
}

void SetFSFXTimeOffset(float seconds)
{
    s_timeOffset = seconds;
}

float GetFSFXTimeOffset()
{
    return s_timeOffset;
}

void ProjectToScreen(FSFXTarget* target, int32_t bone, ScreenPoint& point)
{
    const View* view = GetMainView();
    if (!target || !view) {
        point = {};
    } else if (float pixel[2]; view->WorldToScreen(target->GetFSFXBonePosition(bone), pixel)) {
        point = {pixel[0] / View::kProjectionWidth, pixel[1] / View::kProjectionHeight};
    }
}

ScreenPoint GetFSFXCentre(const FSFXTargetRef& target, int32_t bone, float time)
{
    // An empty optional equals no time, so the first call after a reset always projects.
    if (s_centreTime != time) {
        s_centreTime = time;
        ProjectToScreen(target.Get(), bone, s_centre);
    }
    return s_centre;
}

}  // namespace qelRender
