/*
 * Builds the camera scripts that a test runs, out of a table of modes and the test's own tuning.
 * AssembleCameraScript first gives the native base class its states and the code that switches
 * between them, then stores the tuning as initial values of the native classes. Last it adds the
 * derived class, whose events look a preset up by name in those stored maps and copy it to the
 * current settings.
 */
#include "tests/support/game/camera/CameraScript.h"

namespace support {
namespace {

constexpr const char* kBaseClass = "basecamerascript";

struct ModeState {
    int mode;
    const char* state;
    const char* runNative;
    bool takesTarget = false;
};

// Each mode number with its state and the native function that the state waits on. Modes 4 and 5
// share one native function but have separate states.
constexpr ModeState kModeStates[] = {
    {1, "chasecamstate", "runchasecamseq"},
    {2, "cheatcamstate", "runcheatcamseq"},
    {3, "combatcamstate", "runcombatcamseq"},
    {4, "freecamrespondtogamepadstate", "runfreecamseq", true},
    {5, "freecamignorethegamepadstate", "runfreecamseq", true},
    {6, "splinecamstate", "runsplinecamseq"},
    {7, "cinematiccamstate", "runcinematiccamseq"},
};

// Nests the records: each preset's name becomes a key whose value is the map of its fields.
AsmValue MapOfRecords(const CameraPresets& records)
{
    std::vector<AsmEntry> entries;
    for (const auto& [name, fields] : records) {
        entries.push_back({name, EntriesOf(fields)});
    }
    return EntriesOf(entries);
}

void AssembleModes(const NativePackages& natives)
{
    AsmClass& base = natives.GetNativeClass(kBaseClass);
    AsmCode& goToMode = natives.GetFunctionBody(kBaseClass, "gotocammode");
    // Stored before the tests below, since each of them returns after its switch, and the free
    // camera's states read the target from here.
    goToMode.Get("p1").Set("camtgt");

    for (const auto& [mode, state, runNative, takesTarget] : kModeStates) {
        // One link of an if-chain: when p0 equals the mode, go to the state and return; otherwise
        // jump to the label, where the next mode's test begins. A number that matches none falls
        // through to the end without a switch.
        goToMode.Get("p0").Push(mode).Equal().JumpIfFalse(state).GoTo(state).Return().Label(state);
        // The target is pushed before the wait, as the argument of the native function.
        AsmCode& body = base.State(state).Body();
        (takesTarget ? body.Get("camtgt") : body).Wait(runNative);
    }
    base.State(AsmClass::kDefaultState);

    for (const std::string camera : {"chase", "combat", "spline", "cinematic"}) {
        // For "chase" this fills "enterchasecammode" with a switch to "chasecamstate"; the four
        // names must match states in the table.
        natives.GetFunctionBody(kBaseClass, "enter" + camera + "cammode").GoTo(camera + "camstate");
    }
}

/// An unknown preset leaves the settings as they are.
AsmCode& AssemblePresets(AsmClass& script, const std::string& camera, const std::string& settings)
{
    const std::string presets = camera + "presets";
    script.Function("canenter" + camera + "cam", kBool).Push(true).ReturnValue();
    AsmCode& event = script.Event("set" + camera + "preset", {{"name", kSymbol}});
    event.Get("name")
        .Get("presets")
        .Field(presets)
        .CallOn("find")
        .JumpIfFalse("unknown")
        .Get("presets")
        .Field(presets)
        .Get("name")
        .At()
        .Set(settings)
        .Label("unknown");
    // The body is handed back still open after the "unknown" label, so code that the caller adds
    // runs for known and unknown presets alike.
    return event;
}

}  // namespace

void AssembleCameraScript(ScriptAssembler& scripts, const NativePackages& natives,
                          const CameraTuning& tuning)
{
    AssembleModes(natives);

    AsmClass& presets = natives.GetNativeClass("basecamerapresets");
    presets.SetInitial("chasepresets", MapOfRecords(tuning.chase));
    presets.SetInitial("combatpresets", MapOfRecords(tuning.combat));
    presets.SetInitial("splinepresets", MapOfRecords(tuning.spline));
    natives.GetNativeClass("basecamerajitters").SetInitial("jitters", MapOfRecords(tuning.jitters));

    AsmClass& base = natives.GetNativeClass(kBaseClass);
    base.SetInitial("free", EntriesOf(tuning.free));
    base.SetInitial("cheat", EntriesOf(tuning.cheat));
    base.SetInitial("presets", "basecamerapresets");
    base.SetInitial("jitters", "basecamerajitters");

    scripts.Package("camera");
    AsmClass& script = scripts.Class("camerascript", kBaseClass);
    AsmCode& chase = AssemblePresets(script, "chase", "chase");
    if (tuning.notesCombatFlag) {
        script.Member("flagatpreset", kBool);
        chase.Get("ascombatcamera").Set("flagatpreset");
    }
    AssemblePresets(script, "combat", "combatdata");
    AssemblePresets(script, "spline", "splinedata");
}

}  // namespace support
