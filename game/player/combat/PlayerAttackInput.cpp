/*
 * Each update reads the smash button and the move stick and turns them into attack animations and
 * a chain charge. The charge is handled first and the attacks second, because letting go of a
 * charged smash is itself what starts the smash. The target search runs just before an animation
 * is requested, so that the attack's animation events later find a target already chosen.
 * `m_smashHeldLastFrame` carries the button's state from one update to the next, and `IsBusy`
 * works from the playing animation rather than from anything stored here.
 */
#include "game/player/combat/PlayerAttackInput.h"

#include "anim/AnimationInst.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/state/GlobalScripts.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/FightAnimStates.h"
#include "game/player/chain/Chain.h"
#include "game/player/combat/TargetInfo.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "game/player/scripts/PlayerScriptHandles.h"

namespace game {
namespace {

constexpr uint32_t kTuneChargeRampTime = 0x00c;
/// The layer on which the chain's charge plays over the hero's other animation.
constexpr int kChargeLayer = 2;

void SetAttackDirection(const Creature& hero, AttackSide side)
{
    SetScriptMember(&hero, PlayerScriptHandles::s_attackDir, static_cast<int32_t>(side));
}

void PlayOnChargeLayer(Creature& hero, int state)
{
    if (AnimationInst* animation = hero.GetAnimInst()) {
        animation->PlaySequence(state, &hero, kChargeLayer);
    }
}

}  // namespace

void PlayerAttackInput::Update(float)
{
    const bool smashHeld = IsPlayerActionHeld(PlayerInput::SmashButtonId);
    UpdateCharge(smashHeld);
    if (IsAttackAllowed()) {
        StartAttacks(smashHeld);
    }
    // Stored even when attacks are not allowed. A release during such a time is therefore used up
    // and does not start a smash once attacks are allowed again.
    m_smashHeldLastFrame = smashHeld;
}

void PlayerAttackInput::UpdateCharge(bool smashHeld)
{
    using enum PlayerBehaviorKind;
    Creature& hero = *m_player.GetCreature();
    const bool blocked =
        m_player.IsInBehavior(Duck) || m_player.IsInBehavior(Smash) || m_player.IsInTurret();
    if (smashHeld && !blocked) {
        // Charging starts only from a charge of 0, so holding the button on with a charged chain
        // does not send the start event again.
        if (Chain::GetCharge() == 0 && GetScriptMember(&hero, PlayerScriptHandles::s_canDoSmash)) {
            SendScriptEvent(&hero, PlayerScriptHandles::Send_onstartchargechain);
            Chain::SetCharge(1, m_player.GetTune().GetFloat(kTuneChargeRampTime));
            PlayOnChargeLayer(hero, FightAnim::kChargeChain);
            m_charging = true;
        }
    } else if (m_charging && !smashHeld) {
        // Reached only on release: a duck that begins while the button is still held leaves
        // `m_charging` set. The chain keeps its charge here, since `WantsSmash` tests it next and
        // the attack sends it on.
        SendScriptEvent(&hero, PlayerScriptHandles::Send_onendchargechain);
        m_charging = false;
    }
}

void PlayerAttackInput::StartAttacks(bool smashHeld)
{
    Creature& hero = *m_player.GetCreature();
    PlayerAnimRequester* animation = m_player.GetAnimRequester();
    // Smash goes before whip and returns, so one update starts at most one of them.
    if (WantsSmash(smashHeld)) {
        m_player.FindAttackTarget(AttackKind::Overhead);
        if (animation) {
            animation->Play(FightAnim::kSmashOnce, /*force=*/true, /*once=*/true);
        }
        PlayOnChargeLayer(hero, AnimationInst::kStopLayer);
        SetAttackDirection(hero, AttackSide::Ahead);
        return;
    }
    PlayerMoveInput* stick = m_player.GetMoveInput();
    if (!GetScriptMember(&hero, PlayerScriptHandles::s_canDoWhip) || !stick ||
        !stick->WhipAction()) {
        return;
    }
    m_player.FindAttackTarget(AttackKind::Whip);
    // On the ground the target's side picks the animation. In the air there are just two states,
    // and the request is forced only when there is a target.
    if (IsInGroundBehavior(m_player)) {
        const AttackAnimChoice choice = m_player.ChooseAttackAnimState(AttackKind::Whip);
        if (animation) {
            animation->Play(choice.state, /*force=*/true, /*once=*/true);
        }
        SetAttackDirection(hero, choice.side);
    } else if (animation) {
        const bool target = m_player.GetTarget().creature != nullptr;
        animation->Play(target ? FightAnim::kAirWhipAtTarget : FightAnim::kAirWhip, target,
                        /*once=*/true);
    }
}

bool PlayerAttackInput::WantsSmash(bool smashHeld)
{
    using enum PlayerBehaviorKind;
    const Creature& hero = *m_player.GetCreature();
    if (!GetScriptMember(&hero, PlayerScriptHandles::s_canDoSmash) ||
        m_player.IsInBehavior(Smash) || m_player.IsInBehavior(Spin) ||
        m_player.IsInBehavior(Nitro)) {
        return false;
    }
    // The charged smash: the button was down in the last update, is up now, and the chain still
    // holds a charge.
    if (Chain::GetCharge() != 0 && !smashHeld && m_smashHeldLastFrame) {
        return true;
    }
    PlayerMoveInput* stick = m_player.GetMoveInput();
    if (!stick || !stick->SmashAction()) {
        return false;
    }
    // The stick's smash action is enough with the button up. With it held, the hyper power-up must
    // be active and the nitro ability available as well.
    if (!smashHeld) {
        return true;
    }
    const BasePlayerGlobalScript* globals = GetPlayerGlobals();
    return IsHyperPowerupActive() && globals &&
           BasePlayerGlobalScript::s_abilityNitro.Get(*globals) == Ability::Available;
}

bool PlayerAttackInput::IsBusy() const
{
    const PlayerAnimRequester* animation = m_player.GetAnimRequester();
    if (!animation) {
        return false;
    }
    const int32_t current = animation->GetCurrentState();
    if (current == FightAnim::kAirWhipAtTarget) {
        return true;
    }
    const Creature& hero = *m_player.GetCreature();
    for (const AttackKind kind : {AttackKind::Overhead, AttackKind::Whip}) {
        const TargetInfo info = ReadTargetInfo(&hero, kind);
        for (const Symbol* state : {&info.aheadState, &info.leftState, &info.rightState}) {
            // An empty or unknown state name gives 0, which never counts as a match, so a hero
            // without target settings is not reported as busy through them.
            const int32_t id = state->IsEmpty() ? 0 : FindAnimStateId(hero, *state);
            if (id != 0 && id == current) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace game
