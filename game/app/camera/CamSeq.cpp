/*
 * Carries what the cameras share: taking over from the previous sequence, blending in from the
 * main view's pose, shaking, and handing over the final matrix. Present works on a converted copy
 * of m_matrix, first blending and then shaking it, so neither effect feeds back into the next
 * frame. The blend and jitter clocks advance by the dt that Present is given. A jitter that is
 * taken over keeps its progress across a change of camera.
 */
#include "game/app/camera/CamSeq.h"

#include "game/app/camera/BaseCameraScript.h"
#include "render/view/View.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"

namespace game {

float SpinnerAngle(JitterChannel& channel, float dt)
{
    constexpr float kShortestFade = 0.001f;

    if (channel.duration <= 0.0f) {
        return 0.0f;
    }
    channel.elapsed += dt;
    if (channel.elapsed >= channel.duration) {
        // A zero duration makes IsActive false, which is how the next ApplyJitter knows to notify
        // the listener.
        channel.duration = 0.0f;
        return 0.0f;
    }
    channel.phase += dt * channel.rate;
    WrapAngleTwoPi(channel.phase);

    // With duration 2, fadeStart 1.5 and elapsed 1.75, the strength is 0.25 / 0.5 = 0.5. A fade of
    // a millisecond or less is skipped, which keeps the divisor away from 0.
    const float fadeTime = channel.duration - channel.fadeStart;
    const bool fading = channel.elapsed > channel.fadeStart && fadeTime > kShortestFade;
    const float strength = fading ? (channel.duration - channel.elapsed) / fadeTime : 1.0f;
    return channel.amplitude * strength * std::sin(channel.phase);
}

std::optional<float> CamSeq::BlendClock::Advance(float dt)
{
    elapsed += dt;
    // Also catches a zero duration before the division below.
    if (elapsed >= duration) {
        duration = 0.0f;
        return std::nullopt;
    }
    const float t = elapsed / duration;
    // Rises from 0 to 1, ahead of linear: halfway through, 0.5 / (0.25 + 0.375) gives 0.8.
    return t / (0.25f + 0.75f * t);
}

CamSeq::CamSeq(BaseCameraScript& script, CamMode mode, float blendOutTime, float blendInTime)
    : m_script(&script),
      m_mode(mode),
      m_forCombat((IsFollow() || IsSpline()) && BaseCameraScript::s_asCombatCamera.Get(script)),
      m_debugView(IsExclusive() && BaseCameraScript::s_asDebugViewCamera.Get(script)),
      m_blendOutTime(blendOutTime),
      m_blendInTime(blendInTime)
{
    const CamSeq* previous = script.GetSequence();
    if (previous && previous->m_blendOutTime != 0.0f) {
        m_blendInTime = previous->m_blendOutTime;
    }
    if (previous && (IsFollow() || IsSpline())) {
        // Phase and elapsed time are copied too, so a running shake goes on without a jump.
        TakeOverJitter(*previous);
    }
}

void CamSeq::MarkReferences()
{
    Grey(m_script);
    for (const Jitter& jitter : m_jitters) {
        Grey(jitter.notify);
    }
}

BaseCameraScript& CamSeq::GetScript() const
{
    return *m_script;
}

const Camera& CamSeq::GetMainCamera()
{
    return *GetMainView()->GetCamera();
}

Creature* CamSeq::FindCreature(const Symbol& name)
{
    const Creature* player = CameraHero::FindCreature();
    return name ? FindCreatureByName(name.ToString(), player ? player->GetCurrentRegion() : nullptr)
                : nullptr;
}

Creature* CamSeq::FindCreatureOrPlayer(const Symbol& name)
{
    Creature* named = FindCreature(name);
    return named ? named : CameraHero::FindCreature();
}

void CamSeq::SetHeadingLock(bool locked)
{
    if (CameraHero* hero = CameraHero::Get()) {
        hero->SetInputHeadingLock(locked);
    }
}

void CamSeq::StartJitter(JitterAxis axis, const JitterChannel& channel, BaseScript* notify)
{
    // Replaces whatever runs on that axis; the earlier listener is dropped without an event.
    m_jitters[static_cast<size_t>(axis)] = {channel, notify};
}

void CamSeq::StartBlend(float duration)
{
    m_blendStartRotation = MatrixToQuat(GetMainCamera().GetMatrix());
    m_blendStartPosition = GetMainCamera().GetPosition();
    m_blend = {duration};
}

void CamSeq::Present(float dt, bool blend)
{
    Mat44 matrix = GetMainView()->GetAxisConversion() * m_matrix;
    // Taken before ApplyBlend, which may end the blend, so a spline camera is still shaken in that
    // last frame.
    const bool isBlending = blend && m_blend.IsRunning();
    if (isBlending) {
        ApplyBlend(dt, matrix);
    }
    // A spline camera that does not blend is placed by its position and angles alone.
    if (IsFollow() || (IsSpline() && isBlending)) {
        ApplyJitter(dt, matrix[3]);
    }
    GetMainView()->SetCameraMatrix(matrix);
}

void CamSeq::ApplyBlend(float dt, Mat44& matrix)
{
    if (const std::optional<float> weight = m_blend.Advance(dt)) {
        // Read before the next line overwrites the whole matrix with a pure rotation.
        const Vec4 position = Lerp(m_blendStartPosition, matrix.GetTranslation(), *weight);
        matrix = QuatToMatrix(QuatSlerp(m_blendStartRotation, MatrixToQuat(matrix), *weight));
        matrix.SetTranslation(position);
    }
}

void CamSeq::ApplyJitter(float dt, Vec4& position)
{
    // The rows must keep the order of JitterAxis, because the index into m_jitters also picks the
    // direction and the event.
    const struct {
        Vec4 direction;
        const ScriptEvent<void(int)>& sendDone;
    } axes[] = {
        {kAxisZ, BaseScript::Send_onverticalcamerajitterdone},
        {Horizontal(m_matrix[1]), BaseScript::Send_onsidecamerajitterdone},
        {Normalize(Horizontal(m_matrix[0])), BaseScript::Send_onforwardcamerajitterdone},
    };
    for (size_t i = 0; i < m_jitters.size(); ++i) {
        auto& [channel, notify] = m_jitters[i];
        // A channel that ends in this frame is reported in the next one. The listener is cleared
        // before the event goes out, so it hears of the end once.
        if (channel.IsActive()) {
            position += axes[i].direction * SpinnerAngle(channel, dt);
        } else if (BaseScript* listener = std::exchange(notify, nullptr)) {
            axes[i].sendDone(*listener, channel.kind);
        }
    }
}

}  // namespace game
