/*
 * Makes, steps and ends the one chain, whose variables sit in a single ChainData that the other
 * chain files reach through GetChainData. Create births the links outward from the player, then
 * the rabbit, and last starts the thread that drives Step. A link enters the list through its own
 * behaviour, which calls AddLink while the creature is being born, and leaves it through
 * RemoveLink. Step puts back the solver's poses, runs the passes, then the rabbit's share, the
 * charge and the link update. Destroy stops the thread before it takes anything apart.
 */
#include "game/player/chain/Chain.h"

#include "collision/Collideable.h"
#include "effects/EffectInst.h"
#include "effects/EffectType.h"
#include "game/creatures/HeroChainServices.h"
#include "game/effects/EffectHandle.h"
#include "game/player/chain/ChainData.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/chain/ChainScripts.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/components/ShadowComponents.h"

#include <new>

namespace game {
namespace {

using K = ChainConstants;

constexpr const char* kLinkClass = "chain";
constexpr const char* kRabbitClass = "rabbit";

/// Bits of the rabbit's first body: what it is and meets, and what its queries pass through.
constexpr uint32_t kRabbitBodyFlag = 0x20000;
constexpr uint32_t kRabbitIgnoredFlags = 0x3020000;

/// Built in static storage on first use and never destroyed, so that it takes nothing from the
/// heap while no chain exists and outlives every creature.
ChainData& Data()
{
    alignas(ChainData) static uint8_t storage[sizeof(ChainData)];
    static ChainData* data = ::new (static_cast<void*>(storage)) ChainData;
    return *data;
}

/// Births one link at the end of the chain; false when no link joined it. A creature that started
/// without joining (its class's behaviour is not the chain's) is taken out again.
bool BirthLink(const Vec4& position)
{
    // Held by reference, so that the second count sees a link that AddLink appended during the
    // birth. Success is judged by the list, since a creature can come back without the chain's
    // behaviour.
    const Array<ChainLink*>& links = GetChainData().links;
    const uint32_t before = links.GetCount();
    Creature* creature = BirthCreature(kLinkClass, {.position = AsPoint(position)});
    if (links.GetCount() > before) {
        return true;
    }
    if (creature && creature->HasFlag(CreatureFlag::kStarted)) {
        creature->Destroy();
    }
    return false;
}

/// Marks the rabbit's first body as the chain's rabbit for the collision system.
void MarkRabbitBody(Creature& rabbit)
{
    if (Collideable* body = rabbit.GetFirstCollideable()) {
        // The bits are added to those the body already has, so its other collision settings stay.
        body->SetFlags(body->GetFlags() | kRabbitBodyFlag, body->GetMask() | kRabbitBodyFlag);
        body->SetUserWord(body->GetUserWord() | kRabbitIgnoredFlags);
    }
}

/// The rabbit is the chain's end before its script is set up for it.
void BirthRabbit(ChainData& chain, Creature& player, const Vec4& position)
{
    Creature* rabbit = BirthCreature(kRabbitClass, {.position = AsPoint(position)});
    if (!rabbit) {
        return;
    }
    chain.rabbitEnd = chain.rabbitCreature = rabbit;
    // Brings the matrix up to the birth position before the attach bone is read for the correction
    // below.
    rabbit->UpdateWorldMatrix();
    // The attach bone goes where the rabbit's origin was born.
    rabbit->SetPosition(rabbit->GetPosition() + (position - GetChainAttachPosition(*rabbit)));
    rabbit->UpdateWorldMatrix();
    GetChainRabbitLink().SetupForChain();
    // The member lies where the rabbit's script class puts it: only a script of that class has it.
    if (const BaseCreatureScript* script = rabbit->GetScriptObject();
        script && script->GetData() && script->IsA("baserabbitscript"_sym) &&
        RabbitScriptChainHandles::s_smashChainEffect.IsBound()) {
        const EffectHandle* effect =
            RabbitScriptChainHandles::s_smashChainEffect(*script).GetHandle();
        if (EffectType* type = effect ? effect->GetEffectType() : nullptr) {
            Chain::CreateChargeEffects(*type);
        }
    }
    player.AddShadowCaster(*rabbit, K::kLodDistance);
    player.BuildShadowTexture();
    MarkRabbitBody(*rabbit);
}

void ReleaseChargeEffects(ChainData& chain)
{
    // The list is swapped out first, so the chain holds no effects while they are being stopped.
    // The local array drops the references on return.
    Array<RefPtr<EffectInst>> effects{AllocKind::Behaviors};
    effects.Swap(chain.chargeEffects);
    for (const RefPtr<EffectInst>& effect : effects) {
        effect->Stop();
    }
}

}  // namespace

ChainData& GetChainData()
{
    return Data();
}

Vec4 GetChainAttachPosition(const Creature& creature)
{
    return creature.GetBonePosition(K::kAttachBone);
}

String GetChainStateName(ChainState state)
{
    // Indexed by the value of ChainState, so the order must follow the enum. A name too many fails
    // to compile, but one too few leaves a null entry at the end.
    static constexpr const char* kNames[kChainStateCount] = {
        "free",
        "spin",
        "overhead_attack",
        "whip_attack",
        "grappled",
        "grappled_rail",
        "helium_bunny",
        "attached_bunny_stationary",
        "attached_bunny_dorsk",
        "align",
        "cinematic",
        "glide",
        "air_smash",
        "juggle",
        "nitro_lunge",
        "nitro_drag",
        "taut",
    };
    const auto index = static_cast<int32_t>(state);
    // A value outside the table gives an empty string, so a bad state word can't read past the
    // names.
    return index >= 0 && index < kChainStateCount ? String(kNames[index]) : String();
}

void Chain::InstallServices()
{
    SetHeroChainServices({
        .getHero = &Chain::GetPlayerCreature,
        .getRabbit = &Chain::GetRabbitCreature,
        .getRabbitVelocity = &Chain::GetVelocity,
        .recordWhipHit =
            [](Creature* creature, int32_t sphereId, int32_t contactFlags, bool highVoltage) {
                Chain::RecordWhipHit(creature, sphereId, contactFlags, highVoltage);
            },
    });
}

void Chain::SetNumLinks(int32_t count)
{
    Data().params.numLinks = std::clamp(count, 0, K::kMaxLinks);
}

void Chain::SetLinkLengths(float minLength, float maxLength)
{
    Data().params.minLinkLength = minLength;
    Data().params.maxLinkLength = maxLength;
}

void Chain::SetCollisionTicks(int32_t ticks)
{
    if (ticks > 0) {
        Data().params.numCollisionTicks = ticks;
    }
}

void Chain::SetCinematicCollisionTicks(int32_t ticks)
{
    if (ticks > 0) {
        Data().params.cinematicNumCollisionTicks = ticks;
    }
}

const ChainParams& Chain::GetParams()
{
    return Data().params;
}

ChainLink* Chain::Create(Creature& playerCreature)
{
    ChainData& chain = Data();
    chain.collisionTicks = chain.params.numCollisionTicks;
    chain.collisionPhase = 0;
    chain.playerEnd = chain.playerCreature = &playerCreature;
    playerCreature.CreateRenderedShadow(K::kLodDistance);

    // Links are born halfway between the two length limits, so no segment starts out stretched or
    // squeezed: limits of 20 and 40 put them 30 apart along y.
    const Vec4 step{0, (chain.params.minLinkLength + chain.params.maxLinkLength) / 2, 0, 0};
    playerCreature.UpdateWorldMatrix();
    Vec4 birth = GetChainAttachPosition(playerCreature);
    for (int32_t i = 0; i < chain.params.numLinks; ++i) {
        const Vec4 next = (chain.links.IsEmpty() ? GetChainAttachPosition(playerCreature)
                                                 : chain.links.Back()->GetPosition()) +
                          step;
        // The first failed birth ends the row. A shorter chain still gets its rabbit and thread as
        // long as one link exists.
        if (!BirthLink(next)) {
            break;
        }
        birth = next;
    }
    if (chain.links.IsEmpty()) {
        return nullptr;
    }

    // The rabbit hangs off the last position that a link was born at, with its own distance in
    // place of the link step.
    BirthRabbit(chain, playerCreature, birth + Vec4{0, K::kRabbitLinkDistance, 0, 0});
    chain.thread = MakeRef<ChainThread>(AllocKind::QelThread);
    // Started last, so that its first step finds the links and the ends in place.
    chain.thread->Start();
    return chain.links.Front();
}

void Chain::Destroy()
{
    ChainData& chain = Data();
    // The thread goes first, so that no step walks the links while they are destroyed.
    if (chain.thread) {
        chain.thread->Stop();
        chain.thread = nullptr;
    }
    Array<ChainLink*> links{AllocKind::Behaviors};
    // Destroying a link runs RemoveLink, which edits the chain's list. Swapping the links into a
    // local array keeps that from disturbing the loop.
    links.Swap(chain.links);
    for (ChainLink* link : links) {
        link->GetCreature()->Destroy();
    }
    links.Clear();
    // Uses the rabbit as made and not the rabbit end, which a cinematic may have lent to a
    // creature that the chain doesn't own.
    if (Creature* rabbit = chain.rabbitCreature.Get()) {
        rabbit->Destroy();
    }
    if (Creature* player = chain.playerCreature.Get()) {
        // Only a rendered shadow, the kind that Create asked for, is removed; another kind of
        // shadow component stays on the player.
        if (ShadowComponent* shadow = player->GetComponent<ShadowComponent>();
            shadow && shadow->AsRendered()) {
            player->SetComponent<ShadowComponent>(nullptr);
        }
    }
    ReleaseChargeEffects(chain);
    // Written directly and not through SetCharge, so the player's script gets no empty-charge
    // event when the chain ends. The params are left alone and serve the next Create.
    chain.chargeLevel = chain.chargeTarget = chain.chargeRate = chain.chargeRemaining = 0;
    chain.playerEnd = chain.rabbitEnd = chain.rabbitCreature = chain.playerCreature = nullptr;
    chain.state = ChainState::Free;
    chain.stateTime = 0;
    chain.motion = {};
}

bool Chain::Exists()
{
    // Goes by the player's creature, which Create sets before any link is born, so the answer
    // doesn't depend on there being links.
    return Data().playerCreature.Get() != nullptr;
}

bool Chain::IsStepping()
{
    const ChainData& chain = Data();
    return chain.thread && chain.thread->IsRunning();
}

void Chain::SetLinkCount(int32_t count)
{
    ChainData& chain = Data();
    count = std::clamp(count, 0, K::kMaxLinks);
    while (static_cast<int32_t>(chain.links.GetCount()) > count) {
        // Links are taken from the rabbit's side, so the remaining indices stay valid. The
        // creature is fetched before the pop and leaves the list before it is killed, so later
        // steps no longer move it.
        Creature* creature = chain.links.Back()->GetCreature();
        chain.links.PopBack();
        KillCreature(creature);
        creature->SetHidden(true);
    }
    // New links are placed straight below the last one, at the middle of the length limits, unlike
    // in Create, which lays them out along y.
    const Vec4 step{0, 0, -(chain.params.minLinkLength + chain.params.maxLinkLength) / 2, 0};
    while (static_cast<int32_t>(chain.links.GetCount()) < count) {
        const Vec4 from =
            chain.links.IsEmpty()
                ? (chain.PlayerEnd() ? GetChainAttachPosition(*chain.PlayerEnd()) : kOrigin)
                : chain.links.Back()->GetPosition();
        // Without this return a failed birth would leave the count unchanged and the loop would
        // never end.
        if (!BirthLink(from + step)) {
            return;
        }
    }
}

void Chain::AddLink(ChainLink& link)
{
    ChainData& chain = Data();
    // Counts on from the last link's index and not from the list's size, so indices keep rising
    // toward the rabbit even after a removal from the middle: 0, 1, 3 is followed by 4.
    link.SetIndex(chain.links.IsEmpty() ? 0 : chain.links.Back()->GetIndex() + 1);
    chain.links.PushBack(&link);
}

void Chain::RemoveLink(ChainLink& link)
{
    Data().links.Remove(&link);
}

Creature* Chain::GetPlayerCreature()
{
    return Data().playerCreature.Get();
}

Creature* Chain::GetRabbitCreature()
{
    return Data().rabbitCreature.Get();
}

Creature* Chain::GetPlayerEnd()
{
    return Data().PlayerEnd();
}

Creature* Chain::GetRabbitEnd()
{
    return Data().RabbitEnd();
}

std::span<ChainLink* const> Chain::GetLinks()
{
    const Array<ChainLink*>& links = Data().links;
    return {links.begin(), links.end()};
}

void Chain::Step(float dt)
{
    ChainData& chain = Data();
    chain.lastDt = dt;
    // The histories hold the solver's own poses, while the creature may show a smoothed one.
    // Starting from the newest sample keeps the smoothing from feeding back into the solver.
    for (ChainLink* link : chain.links) {
        Creature& creature = *link->GetCreature();
        creature.SetPosition(link->m_positionHistory.GetNewest());
        creature.SetRotation(WithZ(creature.GetRotation(), link->m_yawHistory.GetNewest()));
    }
    // Done before the passes, so a change of state made here already counts for this frame's
    // passes.
    if (chain.state == ChainState::WhipAttack) {
        CatchFromWhip(chain);
    }
    RunChainPasses(chain, dt);
    if (chain.state != ChainState::GrappledRail && chain.state != ChainState::Cinematic) {
        GetChainRabbitLink().ChainStep(dt);
    }
    UpdateChargeEffects(dt);
    for (ChainLink* link : chain.links) {
        UpdateLinks(*link);
    }
    // A free chain behind an idle hero uses a cycle of one frame; otherwise the configured count
    // applies. In a cinematic the count is left as it stands.
    if (chain.state == ChainState::Free) {
        chain.collisionTicks = GetHeroSpeed() > K::kIdleSpeed ? chain.params.numCollisionTicks : 1;
    } else if (chain.state != ChainState::Cinematic) {
        chain.collisionTicks = chain.params.numCollisionTicks;
    }
    // Keeps the modulo below from dividing by zero. With 3 ticks the phase runs 0, 1, 2, 0; with 1
    // it stays 0.
    chain.collisionTicks = std::max(chain.collisionTicks, 1);
    chain.collisionPhase = (chain.collisionPhase + 1) % chain.collisionTicks;
}

float GetHeroSpeed()
{
    return Length(GetChainPlayerLink().GetVelocity());
}

Vec4 Chain::GetVelocity()
{
    // The end only decides whether there is an answer. The value comes from the registered rabbit
    // link, even while another creature holds the end.
    return Data().RabbitEnd() ? GetChainRabbitLink().GetVelocity() : g_vecZero;
}

float Chain::GetLength()
{
    const ChainData& chain = Data();
    const Creature* player = chain.PlayerEnd();
    if (!player) {
        return 0;
    }
    float length = 0;
    Vec4 previous = GetChainAttachPosition(*player);
    for (const ChainLink* link : chain.links) {
        length += Distance(previous, link->GetPosition());
        previous = link->GetPosition();
    }
    // The sum stops at the last link, so the gap from there to the rabbit is not included, and a
    // chain without links measures 0.
    return length;
}

bool Chain::IsSlack()
{
    const ChainData& chain = Data();
    // The 1 percent margin lets a chain that is almost straight count as tight: 10 links of at
    // most 40 are slack below 396. Without links the answer is false, as 0 is not less than 0.
    return GetLength() <
           0.99f * chain.params.maxLinkLength * static_cast<float>(chain.links.GetCount());
}

bool Chain::IsRabbitOutOfReach()
{
    const ChainData& chain = Data();
    const Creature* player = chain.PlayerEnd();
    const Creature* rabbit = chain.RabbitEnd();
    if (!player || !rabbit) {
        return false;
    }
    // Built from the configured link count, where IsSlack uses the live one, so SetLinkCount
    // doesn't change this reach. 10 links of 40 and a rabbit distance of 30 give 430, and a
    // distance of exactly 430 is already out of reach.
    const float reach = chain.params.maxLinkLength * static_cast<float>(chain.params.numLinks) +
                        K::kRabbitLinkDistance;
    return DistanceSquared(GetChainAttachPosition(*player), GetChainAttachPosition(*rabbit)) >=
           reach * reach;
}

ChainState Chain::GetState()
{
    return Data().state;
}

void Chain::SetState(ChainState state)
{
    // The state time is not restarted here.
    Data().state = state;
}

float Chain::GetStateTime()
{
    return Data().stateTime;
}

float GetHeroScriptFloat(const ScriptMember<float>& member)
{
    const Creature* player = Data().playerCreature.Get();
    const ScriptObject* script = player ? player->GetScriptObject() : nullptr;
    // Reads 0 when there is no player, no script object or no bound member, so callers can't tell
    // these cases from a stored 0.
    return script && member.IsBound() ? member.Get(*script) : 0.0f;
}

}  // namespace game
