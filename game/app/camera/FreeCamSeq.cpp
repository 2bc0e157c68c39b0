/*
 * Flies or parks a camera through one static pose, and hangs another behind the hero. FreeCamSeq
 * changes the pose from the pad, or leaves it alone when it has no input object, and then builds
 * its matrix from it either way. CheatCamSeq keeps no pose and derives its matrix from the hero in
 * each update.
 */
#include "game/app/camera/FreeCamSeq.h"

#include "scene/Creature.h"

namespace game {
namespace {

// Just short of vertical, where the view would have no horizontal part left to give a heading.
constexpr float kSteepestPitch = kHalfPi - 0.01f;

}  // namespace

FreeCamSeq::Pose FreeCamSeq::s_pose;

FreeCamSeq::FreeCamSeq(BaseCameraScript& script, const FreeCamSettings& settings,
                       bool ignoresGamePad, const Creature* target)
    : CamSeq(script, ignoresGamePad ? CamMode::ParkedFree : CamMode::Free, settings.blendOutTime,
             settings.blendInTime),
      m_settings(settings)
{
    if (!ignoresGamePad) {
        m_input.emplace();
    }
    StartBlend(GetBlendInTime());
    // A pose still at its defaults marks that no free camera has been placed yet, so the first one
    // starts at the player instead of the origin.
    if (!target && s_pose == Pose()) {
        target = CameraHero::FindCreature();
    }
    if (target) {
        PlaceBeside(*target);
    }
}

// Const because it writes only the shared static pose. Pitch is left out of the initializer and so
// returns to level.
void FreeCamSeq::PlaceBeside(const Creature& creature) const
{
    const float yaw = creature.GetRotation().z;
    Vec4 offset = {m_settings.startOffset, 0, m_settings.startHeight};
    VectorRotateZ(offset, yaw);
    s_pose = {creature.GetPosition() + offset, yaw};
}

void FreeCamSeq::Update(float dt)
{
    if (m_input) {
        const Creature* player = CameraHero::FindCreature();
        if (player && m_input->GetHandlerSet().IsButtonDown(FreeCamInput::CenterButtonId)) {
            PlaceBeside(*player);
        } else {
            Steer(dt);
        }
    }
    m_matrix = EulerToMatrix({0, s_pose.pitch, s_pose.yaw});
    m_matrix.SetTranslation(s_pose.position);
    Present(dt);
}

void FreeCamSeq::Steer(float dt)
{
    using Input = FreeCamInput;
    const bool fast = m_input->GetHandlerSet().IsButtonDown(Input::FastModifierButtonId);

    StickInput turn = m_input->ReadStick();
    // Buttons count only while the stick rests. Their sign is turned to match the stick's: yaw
    // left gives -1, which the subtraction below makes a growing yaw.
    if (turn.leftRight == 0.0f && turn.upDown == 0.0f) {
        turn = {-GetPush(Input::YawLeftButtonId, Input::YawRightButtonId),
                -GetPush(Input::PitchUpButtonId, Input::PitchDownButtonId)};
    }
    s_pose.yaw -= turn.leftRight * (fast ? m_settings.fastYawRate : m_settings.yawRate) * dt;
    s_pose.pitch -= turn.upDown * (fast ? m_settings.fastPitchRate : m_settings.pitchRate) * dt;
    WrapAnglePi(s_pose.yaw);
    ClampMagnitudeInPlace(s_pose.pitch, kSteepestPitch);

    Vec4 move = {GetPush(Input::MoveForwardButtonId, Input::MoveBackButtonId),
                 GetPush(Input::MoveLeftButtonId, Input::MoveRightButtonId),
                 GetPush(Input::RaiseButtonId, Input::LowerButtonId)};
    // Pitch comes before yaw, as in the matrix, so the push follows the camera's own axes and
    // raising goes along its tilted up axis. Pushes add up: forward and left together move about
    // 1.41 times as fast as one alone.
    VectorRotateY(move, s_pose.pitch);
    VectorRotateZ(move, s_pose.yaw);
    s_pose.position += move * ((fast ? m_settings.fastSpeed : m_settings.speed) * dt);
}

float FreeCamSeq::GetPush(const Symbol& positive, const Symbol& negative)
{
    const InputHandlerSet& actions = m_input->GetHandlerSet();
    if (actions.IsButtonDown(positive)) {
        return 1.0f;
    }
    return actions.IsButtonDown(negative) ? -1.0f : 0.0f;
}

CheatCamSeq::CheatCamSeq(BaseCameraScript& script, const CheatCamSettings& settings)
    : CamSeq(script, CamMode::Cheat, settings.blendOutTime, settings.blendInTime),
      m_offset{-settings.distance, 0, settings.height}
{
    StartBlend(GetBlendInTime());
}

void CheatCamSeq::Update(float dt)
{
    if (const CameraHero* hero = CameraHero::Get()) {
        // The offset is applied before the heading, so it swings round with the hero; after it,
        // the camera would stay on one side of the world.
        m_matrix = MatrixTranslation(m_offset) * EulerToMatrix({0, 0, hero->GetHeading()}) *
                   MatrixTranslation(hero->GetCreature().GetPosition());
        Present(dt);
    }
}

}  // namespace game
