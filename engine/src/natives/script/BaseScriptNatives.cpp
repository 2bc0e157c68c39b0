/*
 * Binds the natives, events and record types that every BaseScript offers to the script language.
 * Describe passes one binder through six helpers, grouped by subject, and each binding ties a
 * script name to a C++ function or field. The Native_ functions are thin adapters: they guard
 * against null, reorder arguments or wrap a result. Most of the work happens in the scene, region
 * and effect code that they call.
 */
#include "natives/script/BaseScriptNatives.h"

#include "core/math/Random.h"
#include "natives/Ignore.h"
#include "natives/script/TimerNatives.h"
#include "natives/values/VectorValues.h"
#include "natives/world/TerrainNatives.h"
#include "regions/NativeRegionScript.h"
#include "regions/RegionDBase.h"
#include "render/RenderDevice.h"
#include "render/screen/FSFXEffects.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/BaseScriptRecords.h"
#include "script/ScriptWaits.h"
#include "world/cells/TerrainInstance.h"

namespace qelNatives {
namespace {

using BaseScriptBinder = Binder<BaseScript>;

// Objects

char Native_getstate(const BaseScript& self)
{
    return static_cast<char>(self.GetState());
}

bool Native_isnull(const ScriptObject* object)
{
    return object == nullptr;
}

// Compares identity and not content. Two nulls are equal.
bool Native_isequal(const ScriptObject* a, const ScriptObject* b)
{
    return a == b;
}

bool Native_isrunning(const BaseScript& self)
{
    // A script counts as running for as long as it has a state thread.
    return self.GetStateThread() != nullptr;
}

// Returns a task and does not block here, which is why it is bound with Latent.
ScriptTask* Native_join(BaseScript& self)
{
    return new (AllocKind::ScriptInst) JoinWait(self);
}

bool Native_isps2platform()
{
    // Constant, so a script that asks always takes the same branch.
    return true;
}

// Values

Vec4 Native_position(float x, float y, float z)
{
    // The w of 1 makes this a point, so that a matrix's translation applies to it.
    return {x, y, z, 1.0f};
}

NTColor Native_color(float red, float green, float blue, float alpha)
{
    return {red, green, blue, alpha};
}

float Native_random(float low, float high)
{
    // With low 2, high 6 and a unit of 0.25 this gives 3. Equal bounds give that bound, and
    // swapped ones also work, running down from low.
    return low + g_random.NextUnit() * (high - low);
}

int Native_randomint(int low, int high)
{
    const float unit = g_random.NextUnit();
    // A unit of exactly 1 would give low + count, which is one past high.
    if (unit == 1.0f) {
        return high;
    }
    // Both ends are included, hence the 1. From 1 to 6 the count is 6: a unit of 0.5 gives 1 + 3 =
    // 4, and 0.99 gives 1 + 5 = 6. The difference is taken in 64 bits, because two distant ints
    // would overflow 32.
    const auto count = static_cast<float>(int64_t{high} - low + 1);
    return static_cast<int>(low + static_cast<int64_t>(unit * count));
}

// Creatures and terrain

template <class T>
bool IsValid(const T* object)
{
    return object != nullptr;
}

TerrainInstance* Native_terrainbyname(const Symbol& name)
{
    // An empty name finds nothing and starts no search.
    return name ? FindTerrainByName(name, nullptr) : nullptr;
}

bool Native_creatureequal(const Creature* a, const Creature* b)
{
    return a == b;
}

Creature* Native_creaturebyname(const Symbol& name)
{
    return name ? FindCreatureByName(name.ToString()) : nullptr;
}

bool Native_doesnamedcreatureexist(const Symbol& name)
{
    // Goes through the same lookup as creaturebyname, so that the two natives cannot disagree.
    return Native_creaturebyname(name) != nullptr;
}

bool Native_iscreatureoftype(const Creature* creature, const Symbol& className)
{
    const CreatureFactory* factory = creature ? creature->GetFactory() : nullptr;
    // The factory's whole name has to match, including any folder: "rabbit" does not match a class
    // called "actors/rabbit". A creature without a factory is of no type.
    return factory && factory->GetName() == className.GetText();
}

BaseCreatureScript* Native_getscript(const Creature* creature)
{
    return creature ? creature->GetScriptObject() : nullptr;
}

BaseScript* Native_getregionscript(const Creature* creature)
{
    // Goes by the creature's home region. A null creature or a missing region gives null.
    const RegionDBase* region = creature ? RegionDBase::Of(creature->GetHomeRegion()) : nullptr;
    return region ? region->GetRegionScript() : nullptr;
}

// Full-screen effects

void Native_stopfsfx()
{
    // No active effect is expressed as null.
    SetActiveFSFX(nullptr);
}

void Native_fullscreenblur(float amount)
{
    RenderDevice::Get().SetScreenAlpha(amount);
}

void Native_impulsefsfx(Creature* target, float amplitude, float speed, int bone, float width,
                        float waveNumber, float alpha, float brightness)
{
    // The braces fill the parameters by position, and the bone moves to the front. Most of the
    // fields are floats, so two that are swapped would still compile.
    StartFSFXImpulse(target, {bone, amplitude, speed, width, waveNumber, alpha, brightness});
}

void Native_distortfsfx(Creature* target, int mode, float amplitude, float waveNumber, int bone,
                        float radius, float speed, float alpha, float brightness)
{
    // Mode and bone are both ints and stand side by side here, though scripts pass them apart, so
    // the compiler would not notice an exchange.
    StartFSFXDistort(target, {mode, bone, amplitude, waveNumber, radius, speed, alpha, brightness});
}

void Native_speedfsfx(Creature* target, float alpha, float red, float green, float blue,
                      float vertexAlpha, float vertexBrightness)
{
    StartFSFXSpeed(target, {alpha, red, green, blue, vertexAlpha, vertexBrightness});
}

/// The flare, the shadow and the phase are called alike. Their `Params` say what the two feedback
/// levels are, and that the phase has no use for a bone.
template <class Params, void (*Start)(FSFXTargetRef, const Params&)>
void StartFeedbackEffect(Creature* target, float strength, float firstLevel, float secondLevel,
                         int bone, float vertexAlpha, float vertexBrightness)
{
    // The bone is the fourth number from the script but the first field. All three effects have to
    // keep this field order for the shared template to fill them rightly.
    Start(target, {bone, strength, firstLevel, secondLevel, vertexAlpha, vertexBrightness});
}

void Native_fadeillusionfsfx(float duration, float amplitude, float waveNumber, float speed)
{
    // Unlike the other effects started here, this one takes no target.
    StartFSFXFadeIllusion({duration, amplitude, waveNumber, speed});
}

void DescribeObjectNatives(BaseScriptBinder& bind)
{
    bind.Native<&Native_getstate>("getstate");
    bind.Native<&Native_isnull>("isnull");
    bind.Native<&Native_isequal>("isequal");
    bind.Native<&Native_isrunning>("isrunning");
    bind.Latent<&Native_join>("join");
    bind.Native<&Native_isps2platform>("isps2platform");
}

void DescribeValueNatives(BaseScriptBinder& bind)
{
    bind.Native<&Native_position>("position");
    // Scripts give the angles in degrees.
    bind.Native<&NTRotation::FromDegrees>("rotation");
    bind.Native<&Native_color>("color");
    // The template arguments list the parameters that the script passes: here a symbol and three
    // floats.
    bind.Native<&Ignore<Symbol, float, float, float>>("printstring");
    bind.Native<&Ignore<float, float, float, float>>("printnumber");
    bind.Native<&Ignore<int, float, float, float>>("printint");
    bind.Native<&Ignore<Symbol>>("logstring");
    bind.Native<&Ignore<float>>("lognumber");
    bind.Native<&Ignore<int>>("logint");
    bind.Native<&Native_random>("random");
    bind.Native<&Native_randomint>("randomint");
    bind.Native<&Distance>("distance");
    bind.Native<&DegreesToRadians>("degtorad");
    bind.Native<&RadiansToDegrees>("radtodeg");
}

void DescribeWorldNatives(BaseScriptBinder& bind)
{
    bind.Native<&Native_terrainbyname>("terrainbyname");
    // The template is instantiated for each pointer type, so that each native has a parameter type
    // of its own.
    bind.Native<&IsValid<TerrainInstance>>("terrainvalid");
    bind.Native<&IsValid<Creature>>("creaturevalid");
    bind.Native<&Native_creatureequal>("creatureequal");
    bind.Native<&Native_doesnamedcreatureexist>("doesnamedcreatureexist");
    bind.Native<&Native_creaturebyname>("creaturebyname");
    bind.Native<&Native_iscreatureoftype>("iscreatureoftype");
    bind.Native<&KillCreature>("killcreature");
    bind.Native<&QueueHibernate>("hibernatecreature");
    bind.Native<&QueueUnhibernate>("unhibernatecreature");
    bind.Native<&Native_getscript>("getscript");
    bind.Native<&Native_getregionscript>("getregionscript");
}

void DescribeEffectNatives(BaseScriptBinder& bind)
{
    bind.Native<&SetFSFXMode>("setfsfxmode");
    bind.Native<&Native_stopfsfx>("stopfsfx");
    bind.Native<&Native_fullscreenblur>("fullscreenblur");
    bind.Native<&Native_impulsefsfx>("impulsefsfx");
    bind.Native<&Native_distortfsfx>("distortfsfx");
    bind.Native<&Native_speedfsfx>("speedfsfx");
    // The parameter type and the start function must belong together. The template's signature
    // enforces it, so a mixed pair does not compile.
    bind.Native<&StartFeedbackEffect<FSFXFlareParams, StartFSFXFlare>>("flarefsfx");
    bind.Native<&StartFeedbackEffect<FSFXShadowParams, StartFSFXShadow>>("shadowfsfx");
    bind.Native<&StartFeedbackEffect<FSFXPhaseParams, StartFSFXPhase>>("phasefsfx");
    bind.Native<&Native_fadeillusionfsfx>("fadeillusionfsfx");
    bind.Native<&Ignore<Creature*, bool, bool, bool>>("fsfxsetcreaturemask");
    bind.Native<&SetFSFXTimeOffset>("fsfxsettimeoffset");
}

void DescribeEvents(BaseScriptBinder& bind)
{
    bind.Event(BaseScript::Send_ontimer, "ontimer");
    bind.Event(BaseScript::Send_onsignal, "onsignal");
    bind.Event(BaseScript::Send_onstreamingevent, "onstreamingevent");
    bind.Event(BaseScript::Send_onverticalcamerajitterdone, "onverticalcamerajitterdone");
    bind.Event(BaseScript::Send_onsidecamerajitterdone, "onsidecamerajitterdone");
    bind.Event(BaseScript::Send_onforwardcamerajitterdone, "onforwardcamerajitterdone");
    // Named without a sender, unlike the events above.
    bind.RequireEvent("onconversationreply");
}

void DescribeDeclaredTypes(BaseScriptBinder& bind)
{
    bind.RequireEnums(10);
    bind.Struct<HitRecord>("hitdata")
        .Field(HitRecord::source, "source")
        .Field(HitRecord::code, "code")
        .Field(HitRecord::damage, "damage")
        .Field(HitRecord::detail, "detail")
        .Field(HitRecord::reaction, "reaction")
        .Field(HitRecord::cooldown, "cooldown")
        .Field(HitRecord::push, "push");
    bind.RequireStruct(7);
    // The fields go by position, and soundtype is the one that has a C++ counterpart. Seven are
    // skipped before it and three after it, so it is the eighth of eleven.
    bind.Struct<SurfaceRecord>("surfacedata")
        .Skip(7)
        .Field(SurfaceRecord::soundType, "soundtype")
        .Skip(3);
}

}  // namespace

void BaseScriptDescriptor::Describe(Binder& bind) const
{
    // The helpers all write to the same binder, so a new native belongs in the group of its
    // subject and needs no change here.
    DescribeObjectNatives(bind);
    DescribeValueNatives(bind);
    DescribeWorldNatives(bind);
    DescribeEffectNatives(bind);
    DescribeEvents(bind);
    DescribeDeclaredTypes(bind);
}

}  // namespace qelNatives
