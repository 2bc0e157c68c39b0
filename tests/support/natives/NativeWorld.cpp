/*
 * Sets up the engine's native types for scripts and makes probes, which are started scripts
 * holding one native value or object each. The base classes are built in order: services first,
 * then the script world, then the packages with the registered types. Each way to get a probe ends
 * in ValueIn, which adds the probing code to a class before starting an object of it.
 */
#include "tests/support/natives/NativeWorld.h"

#include "natives/EngineNativeTypes.h"
#include "natives/sound/SoundSensorManager.h"

#include <cmath>

namespace support {
namespace {

std::vector<NativeTypeSet> RegisterWithEngineTypes(std::vector<NativeTypeSet> sets)
{
    // The engine's types go to the front, so they are registered before the caller's sets.
    sets.insert(sets.begin(), qelNatives::GetEngineNativeTypes());
    std::ranges::for_each(sets, RegisterNativeTypes);
    return sets;
}

}  // namespace

NativeServices::NativeServices()
{
    // When another fixture owns the time groups, the optional stays empty and the destructor
    // leaves them alone.
    if (!TimeGroups::Exists()) {
        m_core.emplace();
    }
    qelNatives::CreateSoundSensorManager();
}

NativeServices::~NativeServices()
{
    // Runs before the members are destroyed, so the manager goes while a core made here still
    // exists.
    qelNatives::DestroySoundSensorManager();
}

NativeWorld::NativeWorld(std::vector<NativeTypeSet> moreTypes)
    : NativePackages(*this, RegisterWithEngineTypes(std::move(moreTypes)))
{
}

Probe NativeWorld::Value(Name type, const AsmValue& initial)
{
    return ValueIn(AddProbeClass(), type, initial);
}

Probe NativeWorld::ValueIn(AsmClass& owner, Name type, const AsmValue& initial)
{
    Probe::Assemble(owner, type, initial);
    return Probe(Start(owner.name));
}

Probe NativeWorld::Object(ScriptObject& object)
{
    // The member is declared with the object's own class, then assigned through the interpreter
    // like any script variable.
    const Probe probe = Value(object.GetClass()->GetName().key.GetText());
    probe.Assign(&object);
    return probe;
}

void NativeWorld::Run(float seconds)
{
    // Rounds to the nearest whole frame, so less than half a frame runs none.
    CoreFixture::RunFrames(static_cast<int>(std::lround(seconds / kFrameTime)));
}

AsmClass& NativeWorld::AddProbeClass()
{
    // The number of classes so far keeps the names of several probes apart.
    return Class("probe" + std::to_string(GetClasses().size()), "basescript");
}

AsmValue NativeName(std::string name)
{
    return NativeData([name](ChunkWriter& out) { out.Name(name); });
}

AsmValue NativeFloats(std::vector<float> values)
{
    return NativeData([values](ChunkWriter& out) {
        for (const float value : values) {
            out.Float(value);
        }
    });
}

}  // namespace support
