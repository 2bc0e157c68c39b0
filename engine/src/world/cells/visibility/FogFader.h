#pragma once

#include "core/object/Singleton.h"
#include "render/RenderTypes.h"

namespace qelScene {

/// The most that each value may change in a second.
struct FogSpeeds {
    static constexpr float kImmediate = 1'000'000;

    float near = kImmediate;
    float far = kImmediate;
    float colour = kImmediate;
    float farClip = kImmediate;
};

/// Holds the fog and the far clip distance in force, and moves them towards what the camera's cells
/// ask for, so that neither jumps. The frame job "RenderManager" updates it.
class FogFader : public Singleton<FogFader, AllocKind::QelRender> {
public:
    void SetSpeeds(const FogSpeeds& speeds) { m_speeds = speeds; }
    /// Fog that is not enabled takes effect at once.
    void SetTargetFog(const FogParams& fog) { m_targetFog = fog; }
    const FogParams& GetFog() const { return m_fog; }
    /// A distance of 0 or less takes effect at once.
    void SetTargetFarClip(float distance) { m_targetFarClip = distance; }
    float GetFarClip() const { return m_farClip; }

    /// Returns how far the far clip was faded.
    float Update(float dt);

private:
    friend Singleton;

    void UpdateFog(float dt);

    FogSpeeds m_speeds;
    FogParams m_fog;
    FogParams m_targetFog;
    float m_farClip = 0;
    float m_targetFarClip = 0;
};

}  // namespace qelScene
