#pragma once

#include "tests/support/core/CoreFixture.h"
#include "tests/support/natives/Probe.h"
#include "tests/support/script/NativePackages.h"

namespace support {

/// What native values need in any case: the sound sensors' manager and, unless another fixture has
/// made them, the scheduler and the time groups.
class NativeServices {
protected:
    NativeServices();
    ~NativeServices();

private:
    std::optional<CoreFixture> m_core;
};

/// A `ScriptWorld` in which the engine's native types are registered and declared.
///
///     NativeWorld world;
///     const Probe timer = world.Value("timer");
///     timer.Call("starttimer", 2, false);
///     EXPECT_TRUE(timer.Call<bool>("isrunning"));
///
/// Classes of your own extend the native ones by their keys: `Class("door", "basescript")`. Declare
/// it after the fixtures of the engine's other systems, so that the scripts die first.
class NativeWorld : private NativeServices, public ScriptWorld, public NativePackages {
public:
    using ScriptWorld::Name;

    /// The sets are added to the engine's own.
    explicit NativeWorld(std::vector<NativeTypeSet> moreTypes = {});

    /// A value of the type, as a member of a new "basescript".
    Probe Value(Name type, const AsmValue& initial = {});
    /// The same as a member of your class, which may handle the value's events. It is started.
    Probe ValueIn(AsmClass& owner, Name type, const AsmValue& initial = {});
    /// A new, started object of the class.
    Probe Object(Name className) { return Object(Start(className)); }
    /// One that exists. The probe keeps it alive.
    Probe Object(ScriptObject& object);

    /// Runs the scheduler for this long, in frames of `kFrameTime`.
    static void Run(float seconds);

private:
    AsmClass& AddProbeClass();
};

/// The initial value of a type that is declared with just a name.
AsmValue NativeName(std::string name);
/// That of a position, a rotation or a colour.
AsmValue NativeFloats(std::vector<float> values);

}  // namespace support
