/*
 * Holds the global light colour, passes each change of it to the render device, and can fade it
 * from one colour to another in a thread. At most one fade runs at a time, and `s_modulator`
 * points to it from its start to its stop. Setting a colour and starting a new fade both stop the
 * old one.
 */
#include "scene/lighting/LightModulation.h"

#include "core/tasks/Thread.h"
#include "core/tasks/TimeGroup.h"
#include "render/RenderDevice.h"

namespace qelScene::NTLighting {
namespace {

constexpr Vec4 kUnmodulated{1, 1, 1, 1};

Vec4 s_colour = kUnmodulated;
/// While it runs.
Thread* s_modulator = nullptr;

void ApplyColour(const Vec4& colour)
{
    RenderDevice::Get().SetGlobalLightModulation(colour.x, colour.y, colour.z, colour.w);
    s_colour = colour;
}

void StopModulator()
{
    if (s_modulator) {
        s_modulator->Stop();
    }
}

class GlobalLightModulator final : public Thread {
public:
    GlobalLightModulator(const Vec4& start, const Vec4& target, float duration)
        : m_start(start), m_target(target), m_duration(duration)
    {
    }

    float GetInterval() const override { return 1.0f / 30; }
    TimeGroup& GetTimeGroup() const override { return TimeGroups::Get().GetGame(); }
    const char* GetName() const override { return "GlobalLightModulator"; }

private:
    RunPhase OnStart(StartMode) override
    {
        s_modulator = this;
        return RunPhase::Update;
    }

    void OnStop() override { s_modulator = nullptr; }

    bool Update(float dt) override
    {
        m_elapsed += dt;
        if (m_elapsed < m_duration) {
            // Half a second into a fade of 2 seconds, the colour is a quarter of the way to the
            // target.
            ApplyColour(Lerp(m_start, m_target, SafeDivide(m_elapsed, m_duration)));
        } else {
            // Lands exactly on the target and, through StopModulator, ends this very thread. A
            // duration of zero comes straight here on the first update.
            SetGlobalLightModulation(m_target);
        }
        return false;
    }

    Vec4 m_start;
    Vec4 m_target;
    float m_duration;
    float m_elapsed = 0;
};

}  // namespace

void SetGlobalLightModulation(const Vec4& colour)
{
    // The colour may be the running fade's own `m_target`, so it is used before the stop, which
    // can release that thread.
    ApplyColour(colour);
    StopModulator();
}

const Vec4& GetGlobalLightModulation()
{
    return s_colour;
}

void AnimateGlobalLightModulation(const Vec4& from, const Vec4& to, float seconds)
{
    // This must precede the new start: OnStart overwrites `s_modulator`, and the old fade could
    // then no longer be reached to stop it.
    StopModulator();
    MakeRef<GlobalLightModulator>(AllocKind::CreatureLighting, from, to, seconds)->Start();
}

bool IsGlobalLightModulated()
{
    return s_modulator || s_colour != kUnmodulated;
}

}  // namespace qelScene::NTLighting
