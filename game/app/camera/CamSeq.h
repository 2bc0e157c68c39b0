#pragma once

#include "core/math/Quat.h"
#include "core/object/GCPtr.h"
#include "game/app/camera/CameraHero.h"
#include "script/ScriptTask.h"

#include <array>
#include <optional>

namespace qelScript {
class BaseScript;
}

namespace qelRender {
class Camera;
}

namespace game {

class BaseCameraScript;

/// Which camera runs, as scripts number them. Presets have these as their kinds.
enum class CamMode : int32_t {
    Chase = 1,
    Cheat = 2,
    Combat = 3,
    Free = 4,
    ParkedFree = 5,
    Spline = 6,
    Cinematic = 7,
};

enum class JitterAxis { Vertical, Side, Forward };

/// A shake along one axis: a sine that fades out towards its end.
struct JitterChannel {
    bool IsActive() const { return duration > 0.0f && elapsed < duration; }

    /// Passed back when it is done.
    int32_t kind = 0;
    float duration = 0.0f;
    float fadeStart = 0.0f;
    float amplitude = 0.0f;
    /// In radians per second.
    float rate = 0.0f;
    float phase = 0.0f;
    float elapsed = 0.0f;
};

/// Advances the channel, and returns its offset.
float SpinnerAngle(JitterChannel& channel, float dt);

/// One running camera, which gives the main view its matrix in each update. The camera script's
/// thread waits on it, and the script keeps it until the next one has taken over from it.
class CamSeq : public ScriptTask {
public:
    void MarkReferences() override;
    bool IsRunning() const final { return m_running; }
    void Abort() override { m_running = false; }

    CamMode GetMode() const { return m_mode; }
    bool IsChase() const { return m_mode == CamMode::Chase; }
    bool IsCombat() const { return m_mode == CamMode::Combat; }
    bool IsSpline() const { return m_mode == CamMode::Spline; }
    bool IsCinematic() const { return m_mode == CamMode::Cinematic; }
    bool IsFollow() const { return IsChase() || IsCombat(); }
    /// Presets are not applied over such a camera.
    bool IsExclusive() const
    {
        return m_mode == CamMode::Cheat || m_mode == CamMode::Free || m_mode == CamMode::ParkedFree;
    }
    /// Whether a new combatant may switch to the combat camera.
    virtual bool AllowsAutoCombat() const { return true; }
    bool IsDebugView() const { return m_debugView; }

    /// Before any blend and jitter. The camera looks along its x axis, with z up.
    const Vec4& GetCameraPosition() const { return m_matrix.GetTranslation(); }
    Vec4 GetCameraAngles() const { return MatrixToEuler(m_matrix); }

    /// How long the next camera takes to blend in; 0 leaves that to it.
    float GetBlendOutTime() const { return m_blendOutTime; }
    void CancelBlend() { m_blend.duration = 0.0f; }

    /// `notify`, unless null, gets an event in the frame after the end.
    void StartJitter(JitterAxis axis, const JitterChannel& channel, BaseScript* notify);
    void TakeOverJitter(const CamSeq& previous) { m_jitters = previous.m_jitters; }

protected:
    struct BlendClock {
        /// Returns the new camera's weight, which starts fast and settles; nothing once it is over.
        std::optional<float> Advance(float dt);
        bool IsRunning() const { return duration != 0.0f; }

        float duration = 0.0f;
        float elapsed = 0.0f;
    };

    /// Takes over from the script's current sequence, whose blend-out time holds over
    /// `blendInTime`.
    CamSeq(BaseCameraScript& script, CamMode mode, float blendOutTime = 0.0f,
           float blendInTime = 0.0f);

    static const Camera& GetMainCamera();
    /// By name, in the player's region. Null for the empty name.
    static Creature* FindCreature(const Symbol& name);
    static Creature* FindCreatureOrPlayer(const Symbol& name);
    static void SetHeadingLock(bool locked);

    BaseCameraScript& GetScript() const;
    /// Whether it was entered for a fight, which the player may leave with a button.
    bool IsForCombat() const { return m_forCombat; }
    float GetBlendInTime() const { return m_blendInTime; }

    /// From where the main camera is now.
    void StartBlend(float duration);
    /// Blends and shakes `m_matrix`, and hands the result to the main view.
    void Present(float dt, bool blend = true);

    Mat44 m_matrix;
    BlendClock m_blend;

private:
    struct Jitter {
        JitterChannel channel;
        ScriptRef<BaseScript> notify;
    };

    void ApplyBlend(float dt, Mat44& matrix);
    void ApplyJitter(float dt, Vec4& position);

    ScriptRef<BaseCameraScript> m_script;
    CamMode m_mode;
    bool m_running = true;
    bool m_forCombat;
    bool m_debugView;
    float m_blendOutTime;
    float m_blendInTime;
    Quat m_blendStartRotation;
    Vec4 m_blendStartPosition;
    std::array<Jitter, 3> m_jitters;
};

}  // namespace game
