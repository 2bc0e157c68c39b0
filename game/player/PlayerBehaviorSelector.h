#pragma once

#include "game/Namespace.h"
#include "game/player/behaviors/PlayerBehaviors.h"

namespace game {

class Player;

/// Decides which behaviour the hero enters next: one condition per behaviour, tested in a fixed
/// order each time the current behaviour ticks; the first that holds names the next. Owned by the
/// `Player`.
class PlayerBehaviorSelector {
public:
    explicit PlayerBehaviorSelector(Player& player) : m_player(player) {}

    /// Adds the time to both timers.
    void Refresh(float dt);
    /// Refreshes, then answers the kind to enter, or null for none.
    BehaviorFactory ChooseNext(float dt);
    /// Whether the last choice, though of the running kind, starts it again (a new launch in
    /// flight). Answers once.
    bool TakeRestart();

    // The script natives' questions.
    bool CanGoIntoCoIdle() const;
    bool CanGoIntoFrozen() const;
    bool CanGoIntoJump() const { return true; }
    bool CanGoIntoTugOfWar() const;
    bool CanGoIntoTurret() const;

    /// Seconds since the scurry behaviour was last left; it sets it to 0 when it exits.
    float GetTimeSinceScurry() const { return m_timeSinceScurry; }
    void SetTimeSinceScurry(float seconds) { m_timeSinceScurry = seconds; }
    /// Seconds since the zipline behaviour was last left.
    float GetTimeSinceZipline() const { return m_timeSinceZipline; }
    void SetTimeSinceZipline(float seconds) { m_timeSinceZipline = seconds; }

    /// Set while a scripted align or hop plays; their behaviours clear them when they exit.
    bool IsAlignPlaying() const { return m_alignPlaying; }
    void SetAlignPlaying(bool playing) { m_alignPlaying = playing; }
    bool IsHopPlaying() const { return m_hopPlaying; }
    void SetHopPlaying(bool playing) { m_hopPlaying = playing; }

private:
    /// The first kind whose condition holds, or Count for none.
    PlayerBehaviorKind Choose();

    bool In(PlayerBehaviorKind kind) const;
    bool IsScurryPointInReach() const;
    bool Finished(PlayerBehaviorKind kind) const;

    bool CheatHolds() const;
    bool CinematicHolds() const;
    bool AlignHolds() const;
    bool HopHolds() const;
    bool ScurryHolds() const;
    bool TumbleHolds() const;
    bool RunHolds();
    bool SlideHolds();
    bool SmashHolds() const;
    bool SpinHolds() const;
    bool JuggleHolds() const;
    bool DuckHolds() const;
    bool LandHolds() const;
    bool SingleJumpHolds();
    bool DoubleJumpHolds() const;
    bool FallHolds();
    bool ClimbHolds() const;
    bool GlideHolds() const;
    bool TrudgeHolds() const;

    float m_timeSinceScurry = 0;
    float m_timeSinceZipline = 0;
    bool m_alignPlaying = false;
    bool m_hopPlaying = false;
    bool m_restartCurrent = false;
    Player& m_player;
};

// Tests of the current behaviour that the conditions, the behaviours and other folders share.

/// False in the air behaviours (and cheat and smash), true otherwise, also without a player.
bool IsInGroundBehavior();
bool IsInGroundBehavior(const Player& player);
bool IsAttackAllowed();
bool IsNitroAllowed();
bool IsSwingKickAllowed();
/// Tells the main camera's script of a change in the hero's movement, by a code that the script
/// gives its meaning.
void NotifyCamera(int32_t code);

}  // namespace game
