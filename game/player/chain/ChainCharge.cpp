/*
 * Moves the chain's charge level toward its target and shows it as a row of effects along the
 * links. SetCharge sets the target and the rate, and Chain::Step calls UpdateChargeEffects each
 * frame to advance the level, report a full or empty charge to the player's script and place the
 * effects. The effects are created with the rabbit and stay in the shared ChainData until the
 * chain ends.
 */
#include "effects/EffectInst.h"
#include "effects/EffectType.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainData.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/chain/ChainScripts.h"

namespace game {
namespace {

using Hero = PlayerScriptHandles;

/// Tells the player's script when the level has just become full or empty.
void FireChargeEvents(const ChainData& chain, float before)
{
    // Exact comparison works because the level is clamped to, or set to, the target itself.
    // Checking the earlier level sends the event once and not on every frame at the limit.
    if (chain.chargeLevel == 1 && before != 1) {
        SendChainEvent(chain.playerCreature.Get(), Hero::Send_onfullchargechain);
    } else if (chain.chargeLevel == 0 && before != 0) {
        SendChainEvent(chain.playerCreature.Get(), Hero::Send_onemptychargechain);
    }
}

void AdvanceCharge(ChainData& chain, float dt)
{
    if (chain.chargeRemaining != 0 && chain.chargeRate != 0) {
        chain.chargeRemaining -= dt;
        // From 0 to 1 in 0.5 seconds the rate is 2, so a step of 0.1 adds 0.2. The clamp stops a
        // long last step from overshooting.
        chain.chargeLevel += chain.chargeRate * dt;
        if (chain.chargeRate > 0) {
            chain.chargeLevel = std::min(chain.chargeLevel, chain.chargeTarget);
        } else {
            chain.chargeLevel = std::max(chain.chargeLevel, chain.chargeTarget);
        }
    } else {
        // Once the time has run out, this removes whatever rounding left between level and target.
        chain.chargeLevel = chain.chargeTarget;
    }
    if (chain.chargeRemaining <= 0) {
        chain.chargeRate = 0;
        chain.chargeRemaining = 0;
    }
}

void PlaceChargeEffects(const ChainData& chain)
{
    const int32_t visible = Chain::GetVisibleChargeEffectCount(chain.chargeLevel);
    const float n = static_cast<float>(std::max(ChainConstants::kChargeEffectCount, 2));
    const float lastLink = static_cast<float>(chain.links.GetCount()) - 1;
    for (uint32_t i = 0; i < chain.chargeEffects.GetCount(); ++i) {
        EffectInst& effect = *chain.chargeEffects[i];
        if (!chain.links.IsEmpty()) {
            // Spreads the effects from the player's end: with 4 effects and 9 links, effect 3 sits
            // at 3 / 4 * 8 = link 6, short of the last link.
            const int32_t index = FloatToInt(static_cast<float>(i) / n * lastLink);
            effect.SetMatrix(
                chain.links[static_cast<uint32_t>(index)]->GetCreature()->GetWorldMatrix());
        }
        if (static_cast<int32_t>(i) < visible) {
            // A running effect is left alone, so it isn't restarted every frame.
            if (!effect.IsRunning()) {
                effect.SetEmitting(true);
                effect.Start();
            }
        } else if (effect.IsRunning()) {
            effect.Stop();
        }
    }
}

}  // namespace

void Chain::SetCharge(float target, float duration)
{
    ChainData& chain = GetChainData();
    chain.chargeTarget = target;
    // Avoids the division by zero below. The events are sent here because the next update would
    // see no change in level.
    if (duration == 0) {
        const float before = chain.chargeLevel;
        chain.chargeLevel = target;
        chain.chargeRate = 0;
        chain.chargeRemaining = 0;
        FireChargeEvents(chain, before);
        return;
    }
    chain.chargeRate = (target - chain.chargeLevel) / duration;
    chain.chargeRemaining = duration;
}

float Chain::GetCharge()
{
    return GetChainData().chargeLevel;
}

int32_t Chain::GetVisibleChargeEffectCount(float level)
{
    if (level == 0) {
        return 0;
    }
    const float n = static_cast<float>(std::max(ChainConstants::kChargeEffectCount, 2));
    // A level above 0 shows at least one effect: with 5 effects, 0.25 gives 2, 0.5 gives 3 and 1
    // gives all 5.
    return FloatToInt(level * (n - 1) + 1);
}

void Chain::UpdateChargeEffects(float dt)
{
    ChainData& chain = GetChainData();
    const float before = chain.chargeLevel;
    AdvanceCharge(chain, dt);
    FireChargeEvents(chain, before);
    PlaceChargeEffects(chain);
}

void Chain::CreateChargeEffects(EffectType& type)
{
    ChainData& chain = GetChainData();
    for (int32_t i = 0; i < ChainConstants::kChargeEffectCount; ++i) {
        // A failed instance is skipped, so the list can be shorter than the constant; placement
        // goes by the list's own count.
        if (EffectInst* effect = type.CreateInstance()) {
            chain.chargeEffects.PushBack(RefPtr<EffectInst>(effect));
        }
    }
}

}  // namespace game
