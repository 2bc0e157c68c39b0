#pragma once

#include "core/object/WeakPtr.h"
#include "game/app/camera/CamSeq.h"
#include "game/app/camera/CameraInput.h"

namespace game {

/// A camera that orbits a focus point, is turned with the right stick, and pulls in when something
/// comes between the two.
class FollowCamSeq : public CamSeq {
public:
    /// Eases from the other's orbit into its own, in place of the usual blend.
    virtual void TakeOver(const FollowCamSeq& previous);

protected:
    struct Orbit {
        Vec4 focus = kOrigin;
        float elevation = 0.0f;
        float distance = 100.0f;
        /// About the camera's own side axis.
        float tilt = 0.0f;
    };

    using CamSeq::CamSeq;

    virtual void EndTakeOver();
    virtual void ReadInput();
    virtual void UpdateManualYaw(float dt);
    /// Also when the player asks to leave a fight.
    virtual void OnTargetLost() {}

    static float GetViewHeading();

    bool IsTakingOver() const { return m_takeOverStart.has_value(); }
    /// Mixes the orbit with the one taken over, if any, and builds the matrix from it. Without
    /// `mixesElevation` the camera keeps its own elevation throughout.
    void Place(float dt, bool mixesElevation = true);
    /// Keeps the way from `probePoint` to the camera clear. Returns whether that moved the camera.
    bool Probe(const Vec4& probePoint, float radius);
    /// A take-over is a blend of its own.
    void PresentOrbit(float dt) { Present(dt, !IsTakingOver()); }

    FollowCamInput m_input;
    StickInput m_stick;
    WeakPtr<Creature> m_target;
    Orbit m_orbit;
    float m_yaw = 0.0f;
    /// In radians per second at full stick.
    float m_yawRate = 0.1f;

private:
    void BuildMatrix();

    std::optional<Orbit> m_takeOverStart;
};

}  // namespace game
