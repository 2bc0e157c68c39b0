#include "natives/script/BaseScriptNatives.h"

#include "core/math/Random.h"
#include "natives/script/TimerNatives.h"
#include "natives/values/VectorValues.h"
#include "script/BaseScriptRecords.h"
#include "script/ScriptWaits.h"

namespace qelNatives {
namespace {

using BaseScriptBinder = Binder<BaseScript>;

/// For the natives that scripts may call, but that have no effect in a retail build.
template <class... Arguments>
void Ignore(Arguments...)
{
}

// Objects

char Native_getstate(const BaseScript& self)
{
    return static_cast<char>(self.GetState());
}

bool Native_isnull(const ScriptObject* object)
{
    return object == nullptr;
}

bool Native_isequal(const ScriptObject* a, const ScriptObject* b)
{
    return a == b;
}

bool Native_isrunning(const BaseScript& self)
{
    return self.GetStateThread() != nullptr;
}

ScriptTask* Native_join(BaseScript& self)
{
    return new (AllocKind::ScriptInst) JoinWait(self);
}

bool Native_isps2platform()
{
    return true;
}

// Values

Vec4 Native_position(float x, float y, float z)
{
    return {x, y, z, 1.0f};
}

NTColor Native_color(float red, float green, float blue, float alpha)
{
    return {red, green, blue, alpha};
}

float Native_random(float low, float high)
{
    return low + g_random.NextUnit() * (high - low);
}

int Native_randomint(int low, int high)
{
    const float unit = g_random.NextUnit();
    if (unit == 1.0f) {
        return high;
    }
    const auto count = static_cast<float>(int64_t{high} - low + 1);
    return static_cast<int>(low + static_cast<int64_t>(unit * count));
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
    bind.Native<&NTRotation::FromDegrees>("rotation");
    bind.Native<&Native_color>("color");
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

void DescribeEvents(BaseScriptBinder& bind)
{
    bind.Event(BaseScript::Send_ontimer, "ontimer");
    bind.Event(BaseScript::Send_onsignal, "onsignal");
    bind.Event(BaseScript::Send_onstreamingevent, "onstreamingevent");
    bind.Event(BaseScript::Send_onverticalcamerajitterdone, "onverticalcamerajitterdone");
    bind.Event(BaseScript::Send_onsidecamerajitterdone, "onsidecamerajitterdone");
    bind.Event(BaseScript::Send_onforwardcamerajitterdone, "onforwardcamerajitterdone");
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
    bind.Struct<SurfaceRecord>("surfacedata")
        .Skip(7)
        .Field(SurfaceRecord::soundType, "soundtype")
        .Skip(3);
}

}  // namespace

void BaseScriptDescriptor::Describe(Binder& bind) const
{
    DescribeObjectNatives(bind);
    DescribeValueNatives(bind);
    // TODO(natives): the natives of creatures, terrain and full-screen effects.
    DescribeEvents(bind);
    DescribeDeclaredTypes(bind);
}

}  // namespace qelNatives
