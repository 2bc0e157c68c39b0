#pragma once

#include "core/object/WeakPtr.h"
#include "game/app/camera/CamSeq.h"
#include "game/app/camera/CameraInput.h"
#include "game/app/camera/CameraSettings.h"
#include "world/splines/Spline.h"

namespace game {

/// Rides a spline of the level, abreast of the creature that it watches.
class SplineCamSeq final : public CamSeq {
public:
    SplineCamSeq(BaseCameraScript& script, const SplineCamSettings& settings);

    void Update(float dt) override;
    bool AllowsAutoCombat() const override { return m_settings.allowsAutoCombat; }

private:
    /// The splines of a set correspond sample by sample.
    struct Rails {
        void MatchSubdivisions() const;

        WeakPtr<Creature> watched;
        RefPtr<Spline> camera;
        /// If there is one, the watched creature's progress is measured along this.
        RefPtr<Spline> guide;
        RefPtr<Spline> look;
        WeakPtr<Creature> second;
    };

    struct Shot {
        /// The watched creature's place on its rail.
        Vec4 rail;
        Vec4 camera;
        Vec4 look;
    };

    static Rails FindRails(const Symbol& watched, const Symbol& camera, const Symbol& guide,
                           const Symbol& look, const Symbol& second);
    Rails ChooseRails() const;
    float RateView(const Rails& rails) const;

    std::optional<Shot> FindShot(const Rails& rails) const;
    Vec4 ApplyStick(const Shot& shot) const;
    void ReadInput();
    void Show(float dt);

    SplineCamSettings m_settings;
    SplineCamInput m_input;
    StickInput m_stick;
    Rails m_rails;
    /// Where it last was on its spline.
    std::optional<Vec4> m_smoothed;
    /// The press that led here must end before another can lead out.
    bool m_exitLatched = true;
};

}  // namespace game
