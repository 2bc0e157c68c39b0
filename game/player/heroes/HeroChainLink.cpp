/*
 * Answers the chain's questions about the hero and passes its wishes back, through the one
 * interface ChainPlayerLink. Each call looks the Player up anew, so the link holds no state and
 * keeps working when the Player comes or goes. Queries read the Player's state, body or selector,
 * while the grapple, zipline and nitro requests only raise flags on it.
 */
#include "game/player/heroes/HeroChainLink.h"

#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/motion/PlayerAnimRequester.h"

namespace game {
namespace {

/// How long after leaving its zipline the hero's whip may catch a rail, in seconds. The rule
/// leaves the time open; this keeps a zipline's end from catching the same rail again at once.
constexpr float kZiplineCatchDelay = 0.5f;

class HeroChainLink final : public ChainPlayerLink {
public:
    bool IsGrounded() const override
    {
        const Player* player = GetPlayer();
        return player && player->GetState().grounded;
    }

    Vec4 GetVelocity() const override
    {
        const Player* player = GetPlayer();
        const PointMassSystem* body = player ? player->GetPointMassSystem() : nullptr;
        // This is the sum over the whole point mass system, whereas the motion velocity below
        // reads and writes the body mass alone.
        return body ? body->SumVelocities() : g_vecZero;
    }

    Vec4 GetMotionVelocity() const override
    {
        const PointMass* mass = BodyMass();
        return mass ? AsDirection(mass->velocity) : g_vecZero;
    }

    void SetMotionVelocity(const Vec4& velocity) override
    {
        if (PointMass* mass = BodyMass()) {
            mass->velocity = AsDirection(velocity);
        }
    }

    bool IsSpinning() const override
    {
        const Player* player = GetPlayer();
        return player && player->IsSpinning();
    }

    bool IsInGroundBehavior() const override
    {
        const Player* player = GetPlayer();
        // Without a Player the hero counts as being in a ground behaviour, though IsGrounded
        // answers false. The game:: prefix is needed because this method's own name hides the free
        // function.
        return !player || game::IsInGroundBehavior(*player);
    }

    bool IsJumpActive() const override
    {
        const Player* player = GetPlayer();
        return player && player->GetState().jumpButtonActive;
    }

    bool IsContextActive() const override
    {
        const Player* player = GetPlayer();
        return player && player->GetState().contextButtonActive;
    }

    bool IsGrappleActive() const override
    {
        const Player* player = GetPlayer();
        return player && player->GetState().grappleButtonActive;
    }

    // The button is asked for directly by its action, not through the Player's state as the other
    // buttons are.
    bool IsSmashHeld() const override { return IsPlayerActionHeld(PlayerInput::SmashButtonId); }

    Vec4 GetStickDirection() const override
    {
        const Player* player = GetPlayer();
        return player ? player->GetMoveDirection() : g_vecZero;
    }

    bool IsZiplineDelayOver() const override
    {
        const Player* player = GetPlayer();
        // The comparison is strict: at exactly 0.5 seconds the whip still may not catch, and
        // without a Player it may not either.
        return player && player->GetSelector().GetTimeSinceZipline() > kZiplineCatchDelay;
    }

    void RequestLaunch(const Vec4& velocity) override
    {
        if (Player* player = GetPlayer()) {
            player->RequestLaunch(velocity);
        }
    }

    void RequestGrapple() override
    {
        if (Player* player = GetPlayer()) {
            player->GetRequests().grapple = true;
        }
    }

    void RequestZipline() override
    {
        if (Player* player = GetPlayer()) {
            player->GetRequests().zipline = true;
        }
    }

    void RequestNitro() override
    {
        if (Player* player = GetPlayer()) {
            player->GetRequests().nitro = true;
        }
    }

    void PlayAnimation(int32_t state) override
    {
        const Player* player = GetPlayer();
        // Both a lacking Player and a Player with no requester end up as null here, and the call
        // then does nothing.
        if (PlayerAnimRequester* animation = player ? player->GetAnimRequester() : nullptr) {
            animation->Play(state, false, false);
        }
    }

private:
    static PointMass* BodyMass()
    {
        const Player* player = GetPlayer();
        return player ? player->GetBodyMass() : nullptr;
    }
};

}  // namespace

void InstallHeroChainLink()
{
    // The static object lives until the program ends, so the pointer handed to the chain stays
    // valid. Calling this again hands over the same object.
    static HeroChainLink link;
    SetChainPlayerLink(&link);
}

Creature* GetPlayerHeroCreature()
{
    return Chain::GetPlayerCreature();
}

Creature* GetRabbitCreature()
{
    return Chain::GetRabbitCreature();
}

}  // namespace game
