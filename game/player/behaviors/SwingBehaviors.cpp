/*
 * Runs the hero while the chain carries him, either from a grapple point or along a zipline. Each
 * kind's Init calls SwingBind, which sets the shared state and picks a first animation;
 * UpdateBehavior then compares the whip button with its state at the update before to send the
 * kick events, and picks the animation anew. That choice is virtual, so the base drives both
 * kinds. Neither calls Finish; OnExit sends the closing notices.
 */
#include "game/player/behaviors/SwingBehaviors.h"

#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/scripts/PlayerScriptHandles.h"

namespace game {
namespace {

/// The zipline's motion block.
constexpr uint32_t kTuneZiplineMotion = 0x8f4;

struct SwingAnim {
    enum : int32_t {
        kHang = 17,
        kReleaseWindow = 18,
        kReady = 19,
        kKickHang = 82,
        kKickReleaseWindow = 83,
        kKickReady = 84,
    };
};

struct SwingCameraNote {
    enum : int32_t { kGrappleStart = 14, kGrappleEnd = 15, kZiplineStart = 16, kZiplineEnd = 17 };
};

using Events = PlayerScriptHandles;

}  // namespace

PlayerSwingBehaviorBase::PlayerSwingBehaviorBase() : m_swingAction(PlayerInput::WhipButtonId) {}

void PlayerSwingBehaviorBase::SwingBind(const TuningData* birthValue, uint32_t motionBlock)
{
    Bind(AsTransition(birthValue), motionBlock, kNoBlock, 0);
    GetPlayer().GetState().doubleJump = false;
    UpdateSwingAnimation();
    // Starts from the button's present state, so a whip already held at the catch is no fresh
    // press and sends no start event.
    m_whipHeld = IsPlayerActionHeld(m_swingAction);
    m_heldTime = 0;
}

bool PlayerSwingBehaviorBase::IsKicking() const
{
    return IsPlayerActionHeld(m_swingAction) && IsSwingKickAllowed();
}

void PlayerSwingBehaviorBase::UpdateBehavior(float& time)
{
    const Creature* hero = GetCreature();
    const bool held = IsPlayerActionHeld(m_swingAction);
    const bool kickAllowed = IsSwingKickAllowed();
    // Falls back to 0 on release and also when the kick stops being allowed, so two short holds do
    // not add up.
    m_heldTime = held && kickAllowed ? m_heldTime + time : 0;
    if (!m_whipHeld && held && kickAllowed) {
        SendScriptEvent(hero, Events::Send_onswingattackstart);
    }
    if (m_whipHeld && !held && kickAllowed) {
        SendScriptEvent(hero, Events::Send_onswingattackstop);
    }
    UpdateSwingAnimation();
    AdvanceAnim(GetPlayer(), time);
    // Stored even while the kick is not allowed, so a press made then sends no start event if the
    // kick becomes allowed during the hold.
    m_whipHeld = held;
}

// Grapple.

void PlayerGrappleBehavior::Init(const TuningData* birthValue)
{
    SwingBind(birthValue, kNoBlock);
    NotifyCamera(SwingCameraNote::kGrappleStart);
    GetPlayer().GetRequests().grapple = false;
    SendScriptEvent(GetCreature(), Events::Send_onendthrowgrapple);
    SendScriptEvent(GetCreature(), Events::Send_onstartswing);
}

void PlayerGrappleBehavior::UpdateSwingAnimation()
{
    const bool kick = IsKicking();
    int32_t state = 0;
    if (Chain::IsSmallSwing()) {
        state = kick ? SwingAnim::kKickHang : SwingAnim::kHang;
    } else if (Chain::IsInReleaseWindow()) {
        state = kick ? SwingAnim::kKickReleaseWindow : SwingAnim::kReleaseWindow;
    } else if (Chain::IsSwingReady()) {
        state = kick ? SwingAnim::kKickReady : SwingAnim::kReady;
    } else {
        // None of the three moments applies, so the animation already playing stays.
        return;
    }
    PlayAnim(GetPlayer(), state);
}

void PlayerGrappleBehavior::OnExit()
{
    SendScriptEvent(GetCreature(), Events::Send_onendswing);
    NotifyCamera(SwingCameraNote::kGrappleEnd);
}

// Zipline.

void PlayerZiplineBehavior::Init(const TuningData* birthValue)
{
    SwingBind(birthValue, kTuneZiplineMotion);
    GetPlayer().GetRequests().zipline = false;
    // Replaces the choice SwingBind just made: with the whip held, the kick pose returns at the
    // first update.
    PlayAnim(GetPlayer(), SwingAnim::kHang);
    NotifyCamera(SwingCameraNote::kZiplineStart);
}

void PlayerZiplineBehavior::UpdateSwingAnimation()
{
    PlayAnim(GetPlayer(), IsKicking() ? SwingAnim::kKickHang : SwingAnim::kHang);
}

void PlayerZiplineBehavior::OnExit()
{
    GetPlayer().GetSelector().SetTimeSinceZipline(0);
    NotifyCamera(SwingCameraNote::kZiplineEnd);
}

}  // namespace game
