#include "sample/HeroFight.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/natives/NativeWorld.h"

namespace sample {
namespace {

/// The hero's attacks and how long each sweeps the chain, in seconds.
void SetHeroSettings(const NativePackages& natives)
{
    natives.GetNativeClass("playerscript")
        .SetInitial("m_candosmash", true)
        .SetInitial("m_candospin", true)
        .SetInitial("m_candowhip", true)
        .SetInitial("m_overheadattacktime", 0.6)
        .SetInitial("m_juggleattacktime", 0.8)
        .SetInitial("m_whipattacktime", 0.5);
    // The visitor may glide from the start.
    natives.GetNativeClass("baseplayerglobalscript").SetInitial("abilityglide", 2);
}

/// How the rabbit follows the hero: it runs once the hero moves faster than a walk, and wanders
/// about it, turning as a small animal does.
void SetRabbitSettings(const NativePackages& natives)
{
    constexpr double kRunSpeed = 40;
    constexpr double kDragSpeed = 320;
    natives.GetNativeClass("baserabbitscript")
        .SetInitial("runspeed", kRunSpeed)
        .SetInitial("runhysteresisup", 10.0)
        .SetInitial("runhysteresisdown", 10.0)
        .SetInitial("dragspeed", kDragSpeed)
        .SetInitial("draghysteresisup", 20.0)
        .SetInitial("draghysteresisdown", 40.0)
        .SetInitial("resist", 0.08)
        .SetInitial("m_standfromdorskdist", 50.0)
        .SetInitial("m_standfromdorskangle", 150.0)
        .SetInitial("m_randomdesttime", 2.0)
        .SetInitial("m_randomdestdist", 60.0)
        .SetInitial("m_randomaccelmult", 0.5)
        .SetInitial("m_targetaccelmult", 1.0)
        // Up and forward, in units a second.
        .SetInitial("m_jumpparams", ListOf({520.0, 120.0}))
        // Push, turn rate (degrees a second), damping, the angle that stops it (degrees).
        .SetInitial("m_nitroparams", ListOf({3000.0, 90.0, 0.05, 30.0}))
        // Afloat on helium: slow with duck held, fast with jump held, and bouncing off walls.
        .SetInitial("slowaccel", 700.0)
        .SetInitial("slowresist", 0.05)
        .SetInitial("slowbursttime", 0.3)
        .SetInitial("slowaccelmult", 1.5)
        .SetInitial("normaccel", 1000.0)
        .SetInitial("normresist", 0.05)
        .SetInitial("normbursttime", 0.3)
        .SetInitial("normaccelmult", 1.5)
        .SetInitial("fastaccel", 1400.0)
        .SetInitial("fastresist", 0.05)
        .SetInitial("fastbursttime", 0.3)
        .SetInitial("fastaccelmult", 1.5)
        .SetInitial("accel", 1200.0)
        .SetInitial("norebursttime", 0.5)
        .SetInitial("bumpstopop", 3)
        .SetInitial("minbouncevel", 100.0)
        .SetInitial("maxbouncevel", 400.0)
        .SetInitial("minspeed", 0.0)
        .SetInitial("maxspeed", 300.0)
        .SetInitial("minturnrate", 90.0)
        .SetInitial("maxturnrate", 360.0);
}

}  // namespace

void AssembleHeroScripts(ScriptAssembler& scripts, const NativePackages& natives)
{
    SetHeroSettings(natives);
    SetRabbitSettings(natives);
    SetHeroFightSettings(natives);
    scripts.Package(kCreaturePackage);
    // The hero's movement is not scaled.
    AsmClass& hero = scripts.Class(kHeroScript, "playerscript");
    AddHeroFight(hero);
    hero.Body().Call("aim").Set("accelmult", 1.0).Set("resistmult", 1.0).Set("breakmult", 1.0);
    AddRabbitFight(scripts.Class(kRabbitScript, "baserabbitscript"));
}

}  // namespace sample
