#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"

namespace game {

/// The hero's movement stick: the left stick and the d-pad as one normalised two-axis value, the
/// attack presses remembered for a short window, and the stick as a direction. Owned by the
/// `Player`.
class PlayerMoveInput {
public:
    /// What an attack press buffers while buffering is on.
    enum class BufferedAction : uint32_t { None = 0, Smash = 1, Duck = 2, Whip = 3 };

    /// Inside it the stick reads as centred, beyond kFullDeflection as full.
    static constexpr float kDeadZone = 0.35f;
    static constexpr float kFullDeflection = 0.9f;

    explicit PlayerMoveInput(Creature* creature) : m_creature(creature) {}

    /// Zeroes every field but the creature.
    void Init();
    /// Reads the stick (in the cheat behaviour its turn and tank axes) and runs the attack buffer.
    void Update(bool cheat, float dt);
    /// The stick's raw values, y positive downward as the pad gives it.
    void SetStick(float x, float y);

    float GetX() const { return m_x; }
    /// Positive forward.
    float GetY() const { return m_y; }
    bool IsCentred() const { return m_x == 0 && m_y == 0; }

    bool IsHeadingLocked() const { return m_headingLocked; }
    void SetHeadingLocked(bool locked) { m_headingLocked = locked; }

    // Each answers true at most once for an armed buffered press, otherwise whether the action is
    // active while buffering is off.
    bool SmashAction() { return TakeAction(BufferedAction::Smash, kSmash); }
    bool DuckAction() { return TakeAction(BufferedAction::Duck, kDuck); }
    bool WhipAction() { return TakeAction(BufferedAction::Whip, kWhip); }

    /// Seconds for which attack presses are remembered; 0 turns buffering off.
    void SetAttackBuffering(float seconds) { m_attackBufferTime = seconds; }
    float GetAttackBuffering() const { return m_attackBufferTime; }
    /// The attack has ended: buffering stops, and the buffered press becomes usable.
    void AttackDone();
    BufferedAction GetBufferedAction() const { return m_bufferedAction; }
    bool IsBufferedActionArmed() const { return m_bufferedArmed; }

    /// The stick in the input frame (x forward, y left), optionally normalised; digital while the
    /// stick is centred or the heading is locked.
    Vec4 GetLocalDirection(bool normalise) const;
    /// GetLocalDirection, normalised, kept or compared with the last free direction.
    Vec4 GetDirection();

private:
    enum ActionIndex { kSmash, kDuck, kWhip };

    bool TakeAction(BufferedAction code, ActionIndex action);
    void BufferPresses();

    Creature* m_creature;
    float m_x = 0;
    float m_y = 0;
    float m_stickExtra[2] = {};
    bool m_headingLocked = false;
    Vec4 m_lastFreeDirection;
    float m_attackBufferTime = 0;
    bool m_bufferedArmed = false;
    float m_bufferedTimer = 0;
    BufferedAction m_bufferedAction = BufferedAction::None;
};

}  // namespace game
