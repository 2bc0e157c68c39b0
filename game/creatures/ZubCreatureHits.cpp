/*
 * Carries a hit from a contact to the scripts of both creatures. A contact between an active
 * attack part and a part that can be hit becomes a HitInfo, which SendHitToCreature offers to the
 * player receiver first and then to the target's script. ReceiveHit refuses repeats and disabled
 * spheres, notes the attacker and schedules a DeferredGetHit, which sends "ongethit" on the next
 * frame and then answers the attacker with "onattack" or "onblock". The list of recent attackers
 * decides how soon the same creature can hit again.
 */
#include "game/app/math/CreatureQueries.h"
#include "game/creatures/DeferredGetHit.h"
#include "game/creatures/HeroChainServices.h"
#include "game/creatures/ZubCreatureScript.h"
#include "scene/CreatureManager.h"

// Hits between creatures: from the attacker's contacts to the target's "ongethit".

namespace game {
namespace {

/// Set on a creature that gets messages, and on one that is being taken out of the game.
constexpr uint32_t kTouchableFlags = CreatureFlag::kStarted | CreatureFlag::kDying;

/// Whether the contacts of that creature count: it is started and not on its way out.
bool IsTouchable(const Creature& creature)
{
    // Masking with both bits and comparing with one tests two things at once: a creature that is
    // started and dying yields both bits and fails.
    return (creature.GetFlags() & kTouchableFlags) == CreatureFlag::kStarted;
}

int32_t GetSphereId(const ContactSide& part)
{
    return part.featureKind == FeatureKind::Sphere ? static_cast<int32_t>(part.sphere.id) : -1;
}

}  // namespace

bool ZubCreatureScript::HandleContactReport(const ContactList& contacts)
{
    // Handlers called in the loop may end this very script, so it is pinned until the list is
    // done.
    const GCPin self = this;
    // A handler may end creatures, whose sides the collision system then blanks in the list: each
    // contact is looked at as it was when its turn came.
    for (uint32_t i = 0; i < contacts.GetCount(); ++i) {
        const CollisionContact contact = contacts[i];
        m_touchedThisTick = true;
        // The reference holds the creature through the handlers. Null stands for a contact without
        // a creature, which may still crush but which CanHit turns down.
        const RefPtr<Creature> touched = CollideableToCreature(contact.other.owner);
        if (touched && !IsTouchable(*touched)) {
            continue;
        }
        // A crush that the script handles ends the whole report, so the contacts after it deliver
        // no hits.
        if (IsTouchingSurface(surfaces::kSmashSurface, contact.other) &&
            Call_handlecrushedby(*this, touched.Get())) {
            return true;
        }
        if (CanHit(touched.Get(), contact.other) && IsAttackPartActive(contact.self)) {
            DeliverHit(*touched, contact.other);
        }
    }
    return true;
}

bool ZubCreatureScript::CanHit(const Creature* touched, const ContactSide& touchedPart) const
{
    if (!touched || touched == GetCreature() || !(touchedPart.kinds & GeometryKind::kGetHit)) {
        return false;
    }
    if (!IsChainRabbit(GetCreature())) {
        return true;
    }
    // The rabbit hits only those that want to hear of it.
    const ZubCreatureScript* script = Of(touched);
    // The data is tested before the script's variable is read from it.
    return script && script->GetData() && s_wantBunnyMessages.Get(*script);
}

bool ZubCreatureScript::IsAttackPartActive(const ContactSide& ourPart) const
{
    const Creature* creature = GetCreature();
    return creature && (ourPart.kinds & GeometryKind::kAttack) &&
           creature->IsAttackSphereEnabled(static_cast<uint32_t>(GetSphereId(ourPart)));
}

void ZubCreatureScript::DeliverHit(Creature& touched, const ContactSide& touchedPart)
{
    HitInfo hit;
    hit.m_hitData = Call_gethitdata(*this);
    // The source is filled in only when the script left it empty, so a script can name another
    // creature as the attacker. Without a record the hit is still sent on, and ReceiveHit then
    // refuses it.
    if (const HitRecord record = hit.GetRecord(); record && !record[HitRecord::source].Get()) {
        record[HitRecord::source] = GetCreature();
    }
    hit.m_hitId = GetSphereId(touchedPart);
    hit.m_contactFlags = touchedPart.binding.bone & kHitContactFlagsMask;
    // DeferredGetHit::Update sends its answer to this script.
    hit.m_attackerScript = this;
    SendHitToCreature(touched, hit);
}

bool ZubCreatureScript::ReceiveHit(HitInfo& hit)
{
    Creature* creature = GetCreature();
    const HitRecord record = hit.GetRecord();
    // Without hit data, as from a beam, there is nothing for "ongethit" to be told.
    if (!record || hit.m_result != HitInfo::kNew || !creature ||
        !creature->IsGetHitSphereEnabled(static_cast<uint32_t>(hit.m_hitId))) {
        return false;
    }
    if (const RefPtr<Creature> attacker = record[HitRecord::source].Get()) {
        // Tested before the grapple spheres, so an attacker still on the list does not latch on
        // either.
        if (IsRecentAttacker(attacker.Get())) {
            return false;
        }
        if (IsChainRabbit(attacker.Get())) {
            // A grapple sphere takes the chain instead of a hit: the contact is recorded, the
            // attacker is not listed and the result stays kNew.
            if (Call_isgrapplesphere(*this, hit.m_hitId)) {
                RecordChainWhipHit(creature, hit.m_hitId, static_cast<int32_t>(hit.m_contactFlags),
                                   Call_ishighvoltagegrapplesphere(*this, hit.m_hitId));
                return false;
            }
            if (!s_wantBunnyMessages.Get(*this)) {
                return false;
            }
            // A hit by the rabbit lists the hero too, so his own attacks are refused for the same
            // delay.
            if (Creature* hero = GetPlayerCreature()) {
                AddRecentAttacker(*hero, s_delayBetweenAttacks.Get(*this));
            }
        }
        AddRecentAttacker(*attacker, s_delayBetweenAttacks.Get(*this));
    }
    // Set on the caller's hit, since SendHitToCreature drops the return value. It also stops the
    // same HitInfo from being accepted twice.
    hit.m_result = HitInfo::kAcceptedByScript;
    DeferredGetHit::Schedule(*this, hit);
    return true;
}

void ZubCreatureScript::AddRecentAttacker(Creature& attacker, float seconds)
{
    m_recentAttackers.PushFront({WeakPtr<Creature>(&attacker), seconds});
    if (Thread* thread = GetThread()) {
        thread->Start();
    }
}

bool ZubCreatureScript::IsRecentAttacker(const Creature* creature) const
{
    // An entry whose creature is gone also yields null, so a null argument would match it without
    // this test.
    if (!creature) {
        return false;
    }
    for (const RecentAttacker& entry : m_recentAttackers) {
        if (entry.creature.Get() == creature) {
            return true;
        }
    }
    return false;
}

void ZubCreatureScript::UpdateRecentAttackers(float dt)
{
    // With a delay of 0.5 and steps of 0.25, the entry reaches zero and goes on the second step. A
    // delay of zero lasts until the next update.
    m_recentAttackers.RemoveIf([dt](RecentAttacker& entry) {
        entry.secondsLeft -= dt;
        return entry.secondsLeft <= 0;
    });
}

void DeferredGetHit::Schedule(ZubCreatureScript& receiver, const HitInfo& hit)
{
    MakeRef<DeferredGetHit>(AllocKind::QelThread, receiver, hit)->Start(StartMode::NextFrame);
}

DeferredGetHit::DeferredGetHit(ZubCreatureScript& receiver, const HitInfo& hit)
    : m_receiver(&receiver), m_hit(hit)
{
}

bool DeferredGetHit::Update([[maybe_unused]] float dt)
{
    // Stop may drop the reference that kept this task, so a local one holds it to the end of the
    // function.
    const RefPtr<DeferredGetHit> self = this;
    Stop();
    ZubCreatureScript* receiver = m_receiver.Get();
    const HitRecord record = m_hit.GetRecord();
    // A frame has passed since the hit was accepted, so the receiver may have ended in between.
    if (!receiver || !receiver->GetData() || !record) {
        return false;
    }
    ZubCreatureScript::Send_ongethit(*receiver, record);
    // "ongethit" may have ended either script.
    ScriptObject* attacker = m_hit.m_attackerScript.Get();
    if (!attacker || !attacker->GetData() || !ZubCreatureScript::IsOne(*attacker)) {
        return false;
    }
    const GCPin pinned = attacker;
    // Read after "ongethit", so what that handler decides counts. A receiver that has lost its
    // data counts as not accepting, and the attacker gets "onblock".
    const bool accepted = receiver->GetData() && CreatureScript::s_getHitAccepted.Get(*receiver);
    auto& reply = accepted ? ZubCreatureScript::Send_onattack : ZubCreatureScript::Send_onblock;
    reply(*attacker, record);
    // The rabbit strikes on the hero's behalf, so the hero's script gets the same answer as the
    // rabbit's.
    if (IsChainRabbit(static_cast<ZubCreatureScript*>(attacker)->GetCreature())) {
        if (ZubCreatureScript* hero = ZubCreatureScript::Of(GetPlayerCreature());
            hero && hero->GetData()) {
            reply(*hero, record);
        }
    }
    return false;
}

namespace {

PlayerHitReceiver s_playerHitReceiver = nullptr;

}  // namespace

void SetPlayerHitReceiver(PlayerHitReceiver receiver)
{
    s_playerHitReceiver = receiver;
}

bool SendHitToCreature(Creature& target, HitInfo& hit)
{
    // The receiver has first call on every hit, and when it returns true the target's script is
    // not asked.
    if (s_playerHitReceiver && s_playerHitReceiver(target, hit)) {
        return true;
    }
    ZubCreatureScript* script = ZubCreatureScript::Of(&target);
    if (!script) {
        return false;
    }
    // The result is not passed on: true from this function means that the hit found a taker, not
    // that it was accepted.
    script->ReceiveHit(hit);
    return true;
}

}  // namespace game
