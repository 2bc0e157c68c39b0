#pragma once

#include "game/app/camera/CameraSettings.h"
#include "game/app/camera/FollowCamSeq.h"

namespace game {

/// The game's usual camera: behind and above its target, swinging round behind its heading.
class ChaseCamSeq final : public FollowCamSeq {
public:
    /// Starts behind the target, or with `keepHeading` holding the view's present heading.
    ChaseCamSeq(BaseCameraScript& script, const ChaseCamSettings& settings, bool keepHeading);
    /// Goes on from another chase camera.
    ChaseCamSeq(BaseCameraScript& script, const ChaseCamSettings& settings,
                const ChaseCamSeq& previous);

    void Update(float dt) override;
    bool AllowsAutoCombat() const override { return m_settings.allowsAutoCombat; }
    void TakeOver(const FollowCamSeq& previous) override;

private:
    enum class Movement { Still, Moving, Jumping, Gliding, Falling, Climbing };

    struct Centring {
        float halfGap;
        float targetYaw;
    };

    /// What one chase camera hands to the next.
    struct State {
        Vec4 focus = kOrigin;
        Vec4 previousFocus = kOrigin;
        float heading = 0.0f;
        Movement movement = Movement::Still;
        float distance = 0.0f;
        float height = 0.0f;
        /// In a jump the camera keeps its height in the world.
        bool holdsHeight = false;
        /// The yaw stays where the player turned it.
        bool holdsYaw = false;
        std::optional<Centring> centring;
        bool zoomEngaged = false;
        float zoom = kMiddleZoom;
    };

    static constexpr float kMiddleZoom = 0.5f;

    ChaseCamSeq(BaseCameraScript& script, const ChaseCamSettings& settings);

    void ApplyStartFlags();
    void ReadInput() override;
    void UpdateMovement();
    void TrackTarget(float lag);

    float GetYawGap() const;
    float GetFocusTravel() const;
    void UpdateYaw(float dt);
    void Swing(float dt);
    void StartCentring();
    void Centre(float dt);
    void EndCentring();
    void ResetZoom();

    void UpdateHeight(float dt);
    void UpdateDistance(float dt);
    void UpdateTilt(float dt);
    void UpdateOrbit();

    ChaseCamSettings m_settings;
    State m_state;
    /// Seconds until a held yaw is let go.
    float m_releaseTimer;
};

}  // namespace game
