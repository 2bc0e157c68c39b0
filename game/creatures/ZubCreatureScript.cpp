/*
 * Feeds engine messages about contacts and sounds to a creature's script, and keeps its contact
 * flags, cached position and attacker countdown up to date. PrepareStart resets the flags and
 * position. Tick clears the flags only after the script's own update, so that update still sees
 * what was flagged since the previous tick. A collision report goes to the physics body first,
 * then contact by contact to OnCollision, which sends the script events. Playing an animation
 * through the script sets a member that makes Tick advance the creature's animation, and WantsTick
 * asks for ticks while that, a moving body or a recent attacker needs them.
 */
#include "game/creatures/ZubCreatureScript.h"

#include "anim/AnimationInst.h"
#include "anim/filter/LipSyncFilter.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "qelSound/types/LipStreamSound.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/classes/CreatureFactory.h"

namespace game {
namespace {

const Symbol kZubCreatureScript = "zubcreaturescript"_sym;
const Symbol kLipSync = "lipsync"_sym;

/// Classes whose creatures keep their own update flags.
constexpr std::string_view kPuppetMasterPrefix = "puppetmaster";

bool IsPuppetMaster(const Creature& creature)
{
    const CreatureFactory* factory = creature.GetFactory();
    // A prefix match, so longer names that begin this way count too. A creature without a factory
    // is not a puppet master.
    return factory && std::string_view(factory->GetName().CStr()).starts_with(kPuppetMasterPrefix);
}

}  // namespace

ZubCreatureScript::ZubCreatureScript(ScriptClass* scriptClass) : CreatureScript(scriptClass) {}

ZubCreatureScript* ZubCreatureScript::Of(const Creature* creature)
{
    BaseCreatureScript* script = creature ? creature->GetScriptObject() : nullptr;
    // The class test has to come before the cast, because a creature may carry a script of another
    // class.
    return script && IsOne(*script) ? static_cast<ZubCreatureScript*>(script) : nullptr;
}

bool ZubCreatureScript::IsOne(const ScriptObject& object)
{
    return object.IsA(kZubCreatureScript);
}

void ZubCreatureScript::PrepareStart([[maybe_unused]] int value)
{
    Creature* creature = GetCreature();
    if (creature && !IsPlayerCreature(creature)) {
        creature->SetFlag(CreatureFlag::kEditModeSimulate, false);
    }
    m_subclassWord = 0;
    m_touchedThisTick = false;
    m_steepContactThisTick = false;
    CachePosition();
    // A creature without a factory also gets both flags, since only a matching factory name
    // exempts it.
    if (creature && !IsPuppetMaster(*creature)) {
        creature->SetFlag(CreatureFlag::kKeepNeverSkipped | CreatureFlag::kNeverSkipped, true);
    }
}

bool ZubCreatureScript::WantsTick() const
{
    if (const CreaturePhysicsScript* physics = GetPhysics(); physics && !physics->StoppedMoving()) {
        return true;
    }
    // Attackers are counted down in Tick, so without further ticks an entry would never run out.
    return RunsOwnAnimation() || !m_recentAttackers.IsEmpty();
}

bool ZubCreatureScript::Tick(float dt)
{
    ScriptObject::Update(dt);
    UpdateRecentAttackers(dt);
    m_touchedThisTick = false;
    m_steepContactThisTick = false;
    CachePosition();
    if (Creature* creature = GetCreature();
        creature && RunsOwnAnimation() && !IsPlayerCreature(creature)) {
        // A walker scales it by its "getsimspeed"; other scripts answer 1.
        float time = dt * GetAnimationSpeed();
        // With a dt of 0.02 and a speed of 0.5 the animation moves on by 0.01. The player's
        // creature is left out here.
        creature->RunAnimation(time);
    }
    return false;
}

bool ZubCreatureScript::HandleMessage(CreatureMessage& message)
{
    if (auto* collision = message.As<CollisionReportMessage>()) {
        return HandleCollisionReport(collision->report);
    }
    if (auto* contacts = message.As<ContactReportMessage>()) {
        return HandleContactReport(contacts->contacts);
    }
    if (auto* sound = message.As<SoundStartedMessage>()) {
        HandleLipSync(*sound);
    }
    // Sounds end up here even when lip sync used them, so other handlers still get the message.
    return false;
}

Vec4 ZubCreatureScript::GetVelocity() const
{
    if (const CreaturePhysicsScript* physics = GetPhysics()) {
        return physics->GetVel();
    }
    return CreatureScript::GetVelocity();
}

ScriptTask* ZubCreatureScript::PlayAnimation(const Symbol& name, int count)
{
    // Stays set after the animation ends, so RunsOwnAnimation can hold again once IsAnimating
    // turns false.
    s_updateAnims.Set(*this, true);
    return CreatureScript::PlayAnimation(name, count);
}

void ZubCreatureScript::StartAnimation(const Symbol& name)
{
    s_updateAnims.Set(*this, true);
    CreatureScript::StartAnimation(name);
}

CreaturePhysicsScript* ZubCreatureScript::GetPhysics() const
{
    return s_physics.Get(*this).Get();
}

bool ZubCreatureScript::RunsOwnAnimation() const
{
    return GetAnimInst() && !IsAnimating() && s_updateAnims.Get(*this);
}

bool ZubCreatureScript::HandleCollisionReport(const SolidContactReport& report)
{
    // Handlers below may end this creature, and the pin keeps the collector from freeing the
    // script while the loop still uses it.
    const GCPin self = this;
    bool handled = false;
    if (const ScriptRef<CreaturePhysicsScript> physics = s_physics.Get(*this)) {
        handled = physics->HandleCollisionReport(report);
    }
    // Handlers may end creatures, whose sides the collision system then blanks in the list.
    for (uint32_t i = 0; report.contacts && i < report.contacts->GetCount(); ++i) {
        // Each contact is read only when its turn comes, so sides blanked by an earlier handler
        // are seen as blank.
        OnCollision(CollisionContact((*report.contacts)[i]));
    }
    return handled;
}

void ZubCreatureScript::OnCollision(const CollisionContact& contact)
{
    const GCPin self = this;
    // The reference is held across both sends, as the first may end the other creature.
    if (const RefPtr<Creature> other = CollideableToCreature(contact.other.owner)) {
        Send_oncreaturecollide(*this, other.Get(), contact.other.normal);
        if (IsPlayerCreature(other.Get())) {
            Send_collidewithplayer(*this, 0);
        }
    } else if (contact.other.owner &&
               contact.other.owner->GetKind() == CollisionOwnerKind::Terrain) {
        Send_onterraincollide(*this, contact.other.normal);
        // For a unit normal, 0.5 means ground tilted by 60 degrees: a z of 0.3 sets the flag,
        // exactly 0.5 does not, and a downward normal does. One steep contact is enough until the
        // next tick.
        if (contact.other.normal.z < kSteepNormalZ) {
            m_steepContactThisTick = true;
        }
    }
}

void ZubCreatureScript::HandleLipSync(const SoundStartedMessage& message)
{
    Creature* creature = GetCreature();
    AnimationInst* animation = GetAnimInst();
    // A message without a sound stops the lip sync layer.
    if (!message.sound) {
        if (animation) {
            animation->PlaySequence(AnimationInst::kStopLayer, creature, kLipSyncLayer);
        }
        return;
    }
    // Only a spoken line carries the amplitudes that the mouth follows.
    LipStreamSoundInst* line = message.sound->AsLipStreamInst();
    if (!animation || !line || !animation->GetDef().FindState(kLipSync) ||
        !animation->PlaySequenceByName(kLipSync, creature, kLipSyncLayer)) {
        return;
    }
    SetLipSyncGlobals({line, static_cast<int>(message.value)});
    AnimLayerPlayer& layer = animation->GetLayer(kLipSyncLayer);
    // The sequence must already be playing, because the filter takes its mask from the clip now on
    // the layer.
    animation->SetLayerFilter(
        MakeRef<LipSyncFilter>(AllocKind::AnimationInst, layer, layer.GetClip().mask),
        kLipSyncLayer);
}

void ZubCreatureScript::CachePosition()
{
    const Creature* creature = GetCreature();
    m_position = creature ? creature->GetPosition() : kOrigin;
}

}  // namespace game
