/*
 * Shapes the stick and the d-pad into one movement value and remembers attack presses made while
 * another attack runs. Update polls PlayerInput, passes the axes through SetStick and then runs
 * the buffer. SetAttackBuffering opens the window, BufferPresses records into it, AttackDone arms
 * the recorded press, and TakeAction hands it out. The direction getters work from the values that
 * the last SetStick stored.
 */
#include "game/player/PlayerMoveInput.h"

#include "game/player/PlayerInput.h"

#include <cmath>

namespace game {
namespace {

/// Beyond the dead zone the magnitude grows from 0 to 1 over this much of the stick's travel.
constexpr float kLiveRange = PlayerMoveInput::kFullDeflection - PlayerMoveInput::kDeadZone;
constexpr float kNearZero = 0.0001f;

const Symbol& ActionSymbol(int action)
{
    // The order must match ActionIndex, as must the codes in BufferPresses; the index is not
    // checked.
    const Symbol* const actions[] = {&PlayerInput::SmashButtonId, &PlayerInput::DuckButtonId,
                                     &PlayerInput::WhipButtonId};
    return *actions[action];
}

bool IsNearZero(const Vec4& v)
{
    return std::fabs(v.x) < kNearZero && std::fabs(v.y) < kNearZero && std::fabs(v.z) < kNearZero;
}

}  // namespace

void PlayerMoveInput::Init()
{
    *this = PlayerMoveInput(m_creature);
}

void PlayerMoveInput::Update(bool cheat, float dt)
{
    const PlayerInput* input = PlayerInput::Get();
    float x = 0;
    float y = 0;
    if (input) {
        x = input->GetAxis(cheat ? PlayerInput::TurnLeftRightAxisId
                                 : PlayerInput::MoveLeftRightAxisId);
        y = input->GetAxis(cheat ? PlayerInput::TankForwardBackAxisId
                                 : PlayerInput::MoveForwardBackAxisId);
    }
    SetStick(x, y);
    if (m_bufferedAction != BufferedAction::None) {
        // Counted down before new presses are read, so a press starts with its full time. The
        // countdown goes on after AttackDone: with a 0.5 s buffer, a press made 0.3 s before the
        // end stays usable for about 0.2 s.
        m_bufferedTimer -= dt;
        if (m_bufferedTimer < 0) {
            m_bufferedArmed = false;
            m_bufferedAction = BufferedAction::None;
        }
    }
    if (m_attackBufferTime > 0) {
        BufferPresses();
    }
}

void PlayerMoveInput::BufferPresses()
{
    const BufferedAction codes[] = {BufferedAction::Smash, BufferedAction::Duck,
                                    BufferedAction::Whip};
    // The first active action wins, in the order smash, duck, whip. A later press replaces the
    // remembered one and restarts the timer.
    for (int action = kSmash; action <= kWhip; ++action) {
        if (IsPlayerActionActive(ActionSymbol(action))) {
            m_bufferedAction = codes[action];
            m_bufferedTimer = m_attackBufferTime;
            return;
        }
    }
}

void PlayerMoveInput::SetStick(float x, float y)
{
    x = ClampFloat(x, -1, 1);
    y = ClampFloat(y, -1, 1);
    const float m2 = x * x + y * y;
    // This branch also keeps a zero length away from the division below.
    if (m2 < kDeadZone * kDeadZone) {
        x = 0;
        y = 0;
    } else {
        // Scaling keeps the angle exactly: a stick held straight ahead has no sideways part.
        const float length = std::sqrt(m2);
        // A stick at y = -0.625 gives (0.625 - 0.35) / 0.55 = 0.5, so y becomes -0.5 and, after
        // the flip, 0.5 forward.
        const float magnitude =
            m2 > kFullDeflection * kFullDeflection ? 1 : (length - kDeadZone) / kLiveRange;
        x *= magnitude / length;
        y *= magnitude / length;
    }
    y = -y;
    // The d-pad overrides the stick after the flip, so 1 is forward here. Of two opposite buttons
    // the later test wins: back over forward, right over left.
    if (IsPlayerActionHeld(PlayerInput::MoveForwardButtonId)) {
        y = 1;
    }
    if (IsPlayerActionHeld(PlayerInput::MoveBackButtonId)) {
        y = -1;
    }
    if (IsPlayerActionHeld(PlayerInput::MoveLeftButtonId)) {
        x = -1;
    }
    if (IsPlayerActionHeld(PlayerInput::MoveRightButtonId)) {
        x = 1;
    }
    m_x = x;
    m_y = y;
    m_stickExtra[0] = 0;
    m_stickExtra[1] = 0;
}

void PlayerMoveInput::AttackDone()
{
    m_attackBufferTime = 0;
    m_bufferedArmed = true;
}

bool PlayerMoveInput::TakeAction(BufferedAction code, ActionIndex action)
{
    // Taking the press sets the action to None, so the next call cannot take it again. A press of
    // another kind stays buffered.
    if (m_bufferedArmed && m_bufferedAction == code) {
        m_bufferedTimer = 0;
        m_bufferedAction = BufferedAction::None;
        return true;
    }
    return m_attackBufferTime == 0 && IsPlayerActionActive(ActionSymbol(action));
}

Vec4 PlayerMoveInput::GetLocalDirection(bool normalise) const
{
    Vec4 direction;
    if (!IsCentred() && !m_headingLocked) {
        direction = Vec4{m_y, -m_x, 0, 0};
    } else {
        direction.x = m_y > 0 ? 1.0f : (m_y < 0 ? -1.0f : 0.0f);
        direction.y = m_x < 0 ? 1.0f : (m_x > 0 ? -1.0f : 0.0f);
    }
    return normalise ? Normalize(direction) : direction;
}

Vec4 PlayerMoveInput::GetDirection()
{
    Vec4 direction = GetLocalDirection(true);
    if (IsNearZero(direction)) {
        return {};
    }
    if (m_headingLocked) {
        // Scales by how well the push agrees with the last free direction. With that at (1, 0), a
        // forward-left push (0.707, 0.707) gives (0.5, 0.5), and a push at right angles gives
        // zero.
        direction *= Dot(direction, m_lastFreeDirection);
    } else {
        m_lastFreeDirection = direction;
    }
    return direction;
}

}  // namespace game
