#pragma once

#include "game/app/camera/CamSeq.h"
#include "game/app/camera/CameraInput.h"
#include "game/app/camera/CameraSettings.h"

namespace game {

/// A camera that the pad flies, or that stands parked. One pose serves all free cameras, so each
/// goes on where the last one stopped.
class FreeCamSeq final : public CamSeq {
public:
    /// With a target, it starts beside that.
    FreeCamSeq(BaseCameraScript& script, const FreeCamSettings& settings, bool ignoresGamePad,
               const Creature* target);

    void Update(float dt) override;

private:
    struct Pose {
        bool operator==(const Pose&) const = default;

        Vec4 position = kOrigin;
        float yaw = 0.0f;
        float pitch = 0.0f;
    };

    void PlaceBeside(const Creature& creature) const;
    void Steer(float dt);
    /// 1 while the first action is held, else -1 while the second is.
    float GetPush(const Symbol& positive, const Symbol& negative);

    static Pose s_pose;

    FreeCamSettings m_settings;
    std::optional<FreeCamInput> m_input;
};

/// Hangs at a fixed offset behind the player.
class CheatCamSeq final : public CamSeq {
public:
    CheatCamSeq(BaseCameraScript& script, const CheatCamSettings& settings);

    void Update(float dt) override;

private:
    Vec4 m_offset;
};

}  // namespace game
