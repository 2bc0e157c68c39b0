/*
 * Builds a creature from its birth data and class, starts its behaviour, script and thread, and
 * takes it all apart again. Create constructs it, enters it into the world and, unless starts are
 * deferred, runs it; Destroy tears it down and gives back the manager's reference. The flags carry
 * the state between these steps: kStarted stops a second start, and kDying marks a shell that
 * others may still hold. Scripts and behaviours can destroy the creature while it is being
 * started, so the starting methods hold a reference to it.
 */
#include "scene/Creature.h"

#include "collision/CollisionSystem.h"
#include "files/tuning/TuningData.h"
#include "render/view/RenderWorld.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureRegion.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/creature/CreatureThread.h"
#include "scene/script/BaseCreatureScript.h"
#include "scene/senses/LineOfSight.h"
#include "script/ScriptMemberIterator.h"
#include "script/ScriptNames.h"

// A creature's birth and death. What it does in between is in creature/.

namespace qelScene {
namespace {

RefPtr<const ModelSet> ChooseModels(const CreatureBirth& birth, const CreatureFactory* factory)
{
    // The birth data win over the class, here and in ChooseAnimation. With neither a model nor a
    // class the result is null, and the creature has no model.
    if (birth.model) {
        return ModelSet::Of(*birth.model);
    }
    return factory ? &factory->GetModels() : nullptr;
}

AnimationDef* ChooseAnimation(const CreatureBirth& birth, const CreatureFactory* factory)
{
    return birth.animation || !factory ? birth.animation : factory->GetAnimation();
}

}  // namespace

Creature* Creature::Create(const CreatureBirth& birth, CreatureFactory* factory,
                           TuningData* introData)
{
    const RefPtr creature = new (AllocKind::Creature) Creature(birth, factory, introData);
    creature->AddRef();  // The manager's, until `Destroy`.
    creature->EnterWorld(birth);
    if (!CreatureManager::Get().IsStartDeferred()) {
        creature->StartRunning();
    }
    // Starting may already have destroyed it. The local reference keeps the object readable for
    // this test, and the caller gets null instead of a dying creature.
    return creature->HasFlag(CreatureFlag::kDying) ? nullptr : creature.Get();
}

void Creature::Destroy()
{
    // A second call, or one made from within Teardown, finds the flag set and does nothing, so the
    // manager's reference is released only once.
    if (!HasFlag(CreatureFlag::kDying)) {
        Teardown();
        Release();
    }
}

Creature::Creature(const CreatureBirth& birth, CreatureFactory* factory, TuningData* introData)
    : SceneObject(ComposeMatrix(g_vecOne, birth.rotation, birth.position),
                  ChooseModels(birth, factory), ChooseAnimation(birth, factory)),
      m_position(AsPoint(birth.position)),
      m_rotation(birth.rotation),
      m_name(birth.name),
      m_factory(factory),
      m_introData(introData),
      m_homeRegion(birth.region),
      m_currentRegion(birth.region),
      m_thread(MakeRef<CreatureThread>(AllocKind::Creature, *this)),
      m_timeGroup(&TimeGroups::Get().GetGame())
{
    SetFlag(CreatureFlag::kCreateBehavior, birth.createBehavior);
    SetRenderWorld(birth.region ? birth.region->GetRenderWorld() : GetMainRenderWorld());
    // The scale is set here, before EnterWorld can create bodies, because a creature with bodies
    // refuses to be scaled. The base class was given a matrix with a scale of one, so a scaled
    // creature needs it rebuilt.
    SetScale(birth.scale);
    if (HasFlag(CreatureFlag::kScaled)) {
        UpdateWorldMatrix();
    }
}

Creature::~Creature()
{
    assert(HasFlag(CreatureFlag::kDying));
}

void Creature::EnterWorld(const CreatureBirth& birth)
{
    if (GetModelInst().GetPart(0) && GetRenderWorld() == GetMainRenderWorld()) {
        CreateBodies();
    }
    CreatureManager::Get().Add(*this);
    // This must come before the test of kNeverDrawn below, which it fills in from the class.
    TakeClassFlags();
    ChooseUpdateInterval();
    StorePreviousPosition();
    if (!HasFlag(CreatureFlag::kNeverDrawn)) {
        SetLighting(true);
    }
    SetScriptClass(birth.scriptClass || !m_factory ? birth.scriptClass
                                                   : m_factory->GetScriptClass());
}

bool Creature::HasClassFlag(EtpFlag flag) const
{
    return m_factory && m_factory->GetProperties().Has(flag);
}

void Creature::TakeClassFlags()
{
    SetFlag(CreatureFlag::kNeverDrawn, HasClassFlag(EtpFlag::NeverDrawn));
    SetFlag(CreatureFlag::kStatic, HasClassFlag(EtpFlag::Static));
    // A static class is also not dynamic, even if it sets only the Static property. Without a
    // class, these flags are all cleared.
    SetFlag(CreatureFlag::kNotDynamic,
            HasClassFlag(EtpFlag::Static) || HasClassFlag(EtpFlag::NotDynamic));
    SetFlag(CreatureFlag::kLightingOnAtStart, HasClassFlag(EtpFlag::LightingOn));
    SetFlag(CreatureFlag::kLightingOffAtStart, HasClassFlag(EtpFlag::LightingOff));
}

void Creature::Start()
{
    if (HasFlag(CreatureFlag::kStarted | CreatureFlag::kDying)) {
        return;
    }
    const RefPtr hold = this;
    // Set before any behaviour or script code runs, so that a nested call to Start returns at
    // once.
    SetFlag(CreatureFlag::kStarted, true);
    if (!m_behavior && HasFlag(CreatureFlag::kCreateBehavior) && GetBehaviorFactory()) {
        AttachBehavior(*this, GetBehaviorFactory(), GetBirthValue());
    }
    StartScript();
    ApplyClassLighting();
    m_thread->Start();
}

void Creature::StartRunning()
{
    const RefPtr hold = this;
    Start();
    // Start may have ended in Destroy; a dying creature must not be marked as running. The
    // reference above keeps the flags readable until then.
    SetFlag(CreatureFlag::kRunning, !HasFlag(CreatureFlag::kDying));
}

/// A member whose class is named like a creature of the region is given that creature's script.
void Creature::StartScript()
{
    // The local root keeps the script object alive through StartObject, even if the script
    // destroys its creature and m_script is reset.
    const GCRootPtr script = m_script;
    if (!script) {
        return;
    }
    for (TypedMemberIterator member(*script, ScriptTypeKind::Object); !member.IsDone();
         member.Next()) {
        const Symbol& className = member.GetType().GetName().key;
        const Creature* namesake = FindCreatureByName(className.ToString(), m_homeRegion);
        ScriptObject* object = namesake ? namesake->GetScriptObject() : nullptr;
        // The cast below is unchecked, so the namesake's script must really be of the member's
        // class. A member without a match keeps its value. This linking comes before StartObject,
        // so the script finds these members filled in when it starts.
        if (object && object->IsA(className)) {
            *static_cast<ScriptRef<ScriptObject>*>(member.GetAddress()) = object;
        }
    }
    script->StartObject();
}

void Creature::ApplyClassLighting()
{
    if (HasFlag(CreatureFlag::kLightingOnAtStart)) {
        SetLighting(true);
    }
    // Tested last, so a class that asks for both ends with its lighting off.
    if (HasFlag(CreatureFlag::kLightingOffAtStart)) {
        SetLighting(false);
    }
}

/// Starts it over with a new script object and a new behaviour.
void Creature::Rebirth()
{
    ReleaseScriptObject();
    SetBehavior(nullptr);
    // Start returns at once while this flag is set, and makes a behaviour only when there is none,
    // hence the null behaviour above.
    SetFlag(CreatureFlag::kStarted, false);
    CreateScriptObject();
    if (!CreatureManager::Get().IsStartDeferred()) {
        StartRunning();
    }
}

void Creature::Teardown()
{
    // Comes first, so that a call to Destroy or Start from the script or behaviour being ended has
    // no effect.
    SetFlag(CreatureFlag::kDying, true);
    SetFlag(CreatureFlag::kRunning, false);
    ReleaseScriptObject();
    SetBehavior(nullptr);
    m_thread->Detach();
    DestroyComponents();
    LOSMap::Get().RemoveCreature(*this);
    // Whatever else uses the render objects must let go of them before ReleaseModel below destroys
    // them.
    WithdrawRenderObjects();
    CreatureManager::Get().Remove(*this);
    m_introData.Reset();
    RemoveFromCells();
    MoveOutOfTheWay();
    DestroyCollideables(m_collisionOwner.get());
    SetUpdateInterval(0);
    ReleaseModel();
    // From here on the accessors that ask the class answer null, which is what holders of the
    // dying shell get.
    m_factory.Reset();
    SetCurrentRegion(nullptr);
    m_name = kEmptySymbol;
}

CreatureFactory* Creature::GetFactory() const
{
    return m_factory;
}

BehaviorFactory Creature::GetBehaviorFactory() const
{
    return m_factory ? m_factory->GetBehaviorFactory() : nullptr;
}

const TuningData* Creature::GetBirthValue() const
{
    return m_introData;
}

const TuningData* Creature::GetClassData() const
{
    return m_factory ? m_factory->GetClassData() : nullptr;
}

CreatureRegion* Creature::GetHomeRegion() const
{
    return m_homeRegion;
}

CreatureRegion* Creature::GetCurrentRegion() const
{
    return m_currentRegion;
}

void Creature::SetCurrentRegion(CreatureRegion* region)
{
    if (region == m_currentRegion) {
        return;
    }
    if (m_currentRegion) {
        m_currentRegion->RemoveCreature(this);
    }
    m_currentRegion = region;
    // Only a region other than the home region is told of the arrival. Going from home to region A
    // and back calls AddCreature on A once, and RemoveCreature on home and then on A.
    if (region && region != m_homeRegion) {
        region->AddCreature(this);
    }
}

void Creature::SetBehavior(std::unique_ptr<Behavior> behavior)
{
    // The old behaviour is destroyed while m_behavior is null, so its destructor cannot reach the
    // new one through GetBehavior. Setting null leaves the time group as it was.
    m_behavior.reset();
    m_behavior = std::move(behavior);
    if (m_behavior) {
        SetTimeGroup(m_behavior->GetTimeGroup());
    }
}

BaseCreatureScript* Creature::GetScriptObject() const
{
    return m_script;
}

void Creature::SetScriptClass(ScriptClass* scriptClass)
{
    m_scriptClass = scriptClass;
    CreateScriptObject();
}

void Creature::CreateScriptObject()
{
    if (!ScriptClass::IsA(m_scriptClass, names::kBaseCreatureScript)) {
        return;
    }
    // The old object is only cut loose here, not stopped; Rebirth calls ReleaseScriptObject first
    // for that. The new one does not run until StartScript.
    if (m_script) {
        m_script->m_creature = nullptr;
    }
    m_script = dynamic_cast<BaseCreatureScript*>(m_scriptClass->CreateObject());
    if (m_script) {
        m_script->m_creature = this;
    }
}

void Creature::ReleaseScriptObject()
{
    if (const GCRootPtr script = m_script) {
        // The script is stopped while m_creature is still set, so its last code can reach the
        // creature. The local root keeps the object alive until the links on both sides are cut.
        script->StopObject();
        script->DestroyMembers();
        script->m_creature = nullptr;
        m_script.Reset();
    }
}

}  // namespace qelScene
