/*
 * Gives script tests a world that holds two native types: an object class whose natives are
 * callables listed by name, and a value type that checks its own address and counts its live
 * instances. The fixture's constructor fills in the natives, registers their descriptor, then
 * declares the matching script class. Natives reach the test through static state: a string of
 * notes, a hook and an abort callback. Statics outlive a test, so the constructor and destructor
 * reset these three between them. The destructor then checks that unloading the world left nothing
 * behind.
 */
#pragma once

#include "core/memory/Scratchpad.h"
#include "files/resource/ResourceInput.h"
#include "script/NativeTypeDescriptor.h"
#include "tests/support/script/ScriptWorld.h"

#include <gmock/gmock.h>

#include <map>

namespace qelScript {

using namespace support;
using testing::ElementsAre;
using testing::HasSubstr;

/// A native class whose natives are given by name.
class TestDescriptor final : public NativeTypeDescriptor {
public:
    explicit TestDescriptor(const char* name)
        : NativeTypeDescriptor(SymbolPair("test"_sym), SymbolPair(Symbol(name)))
    {
    }

    bool Bind(ScriptClass* scriptClass) override
    {
        NativeTypeDescriptor::Bind(scriptClass);
        for (const auto& [name, function] : natives) {
            BindNative("default"_sym, Symbol(name.c_str()), function);
        }
        for (const auto& [name, function] : latents) {
            BindLatentNative({}, Symbol(name.c_str()), function);
        }
        return IsBound();
    }

    // Bind walks both maps when it runs, so an entry added later is not bound.
    std::map<std::string, NativeFunction> natives;
    std::map<std::string, LatentNativeFunction> latents;
};

/// The value type "tally": an int that knows where it lies and who owns it, and counts its kind.
struct Tally {
    static inline int s_liveCount = 0;
    /// The one that `add` was last called on.
    static inline const Tally* s_lastAdded = nullptr;

    int32_t value = 0;
    // Set where the tally is constructed, so a bytewise move leaves it pointing at the old place,
    // which `Checked` reports.
    Ptr32<Tally> self = this;
    Ptr32<ScriptObject> builtBy = ScriptObject::GetConstructingObject();
    Ptr32<ScriptObject> startedBy;
};

class TallyDescriptor final : public NativeTypeDescriptor {
public:
    TallyDescriptor()
        : NativeTypeDescriptor(SymbolPair("test"_sym), SymbolPair("tally"_sym), sizeof(Tally),
                               alignof(Tally), 0)
    {
    }

    static void Declare(ScriptAssembler& scripts)
    {
        ScriptManager::Get().RegisterNativeType(new TallyDescriptor);
        scripts.ValueClass("tally", sizeof(Tally), alignof(Tally)).Native("add", kInt, {kInt});
    }
    // Writes five bytes, of which `ReadValue` takes the first four.
    static AsmValue Initial(int32_t value)
    {
        return NativeData([value](ChunkWriter& out) { out.S32(value).U8(0xEE); });
    }

    bool Bind(ScriptClass* scriptClass) override
    {
        NativeTypeDescriptor::Bind(scriptClass);
        BindNative({}, "add"_sym, [](void* self, int, const ScriptWord* arguments, void* result) {
            // Good for comparing addresses; the tally may already be destructed when a test looks.
            Tally::s_lastAdded = static_cast<const Tally*>(self);
            return *static_cast<int*>(result) = Checked(self).value += arguments[0].AsInt();
        });
        return IsBound();
    }
    void Construct(void* place, const void* initial) override
    {
        // `initial` is the int that `ReadValue` made, not a Tally; null gives 0. The other fields
        // take their default initializers.
        new (place) Tally{initial ? *static_cast<const int32_t*>(initial) : 0};
        ++Tally::s_liveCount;
    }
    void Destruct(void* value) override
    {
        // With `self` cleared, a later use or a second Destruct fails in `Checked`, as long as the
        // memory has not been reused.
        Checked(value).self = nullptr;
        --Tally::s_liveCount;
    }
    void Assign(void* destination, const void* source) override
    {
        // Copying the whole struct would overwrite `self` and the owners of the destination.
        Checked(destination).value = Checked(const_cast<void*>(source)).value;
    }
    void InitMember(void* value, ScriptObject* owner, const ScriptMethod*) override
    {
        Checked(value).startedBy = owner;
    }
    void* ReadValue(ResourceInput& input) override { return new int32_t(input.ReadS32()); }
    void Delete(void* initial) override { delete static_cast<int32_t*>(initial); }

private:
    // A mismatch fails the test but does not stop it: the reference is returned all the same.
    static Tally& Checked(void* value)
    {
        Tally& tally = *static_cast<Tally*>(value);
        EXPECT_EQ(tally.self, &tally);
        return tally;
    }
};

/// Runs for a time, and writes down when it is aborted.
class TimedTask final : public ScriptTask {
public:
    static inline std::function<void()> s_onAbort;

    explicit TimedTask(float seconds) : m_seconds(seconds) {}

    // Exactly 0 counts as over: 0.5 seconds end with the second update of 0.25.
    bool IsRunning() const override { return m_seconds > 0; }
    void Update(float dt) override { m_seconds -= dt; }
    void Abort() override { s_onAbort(); }

private:
    float m_seconds;
};

/// A world with the native class "base": `note(symbol)` adds to `Notes()`, `hook()` runs `s_hook`,
/// and `pause(seconds)` waits, with no task at all for 0.
class ScriptTest : public testing::Test {
protected:
    // A derived fixture's member initializers can already derive classes from "base", since this
    // constructor has finished by then.
    ScriptTest()
    {
        s_notes.clear();
        TimedTask::s_onAbort = [] { s_notes += "(abort)"; };

        auto* base = new TestDescriptor("base");
        base->natives["note"] = [](void*, int, const ScriptWord* arguments, void*) {
            s_notes += arguments[0].AsSymbol().GetText();
            return 0;
        };
        // `s_hook` must be set before a script gets here, as calling an empty std::function
        // throws. The 7 tells a caller of `CallMethod` that the native ran.
        base->natives["hook"] = [](void* self, int, const ScriptWord*, void*) {
            s_hook(*static_cast<ScriptObject*>(self));
            return 7;
        };
        base->latents["pause"] = [](void*, int, const ScriptWord* arguments,
                                    const ScriptMethod*) -> ScriptTask* {
            return arguments[0].IsNull() ? nullptr : new TimedTask(arguments[0].AsFloat());
        };
        ScriptManager::Get().RegisterNativeType(base);
        TallyDescriptor::Declare(world);
        world.Class("base")
            .Native("note", kVoid, {kSymbol})
            .Native("hook")
            .Latent("pause", {kFloat});
    }
    ~ScriptTest() override
    {
        // The test's callback may refer to locals that are gone by now. A lambda that does
        // nothing, not nullptr, keeps an abort during `Unload` from throwing.
        TimedTask::s_onAbort = [] {};
        world.Unload();
        s_hook = nullptr;
        // A test may end with tallies alive, so this holds only after `Unload`. The count is not
        // reset between tests, so a leftover would fail later ones too.
        EXPECT_EQ(Tally::s_liveCount, 0);
        EXPECT_EQ(Scratchpad::GetCursor(), 0u);
        EXPECT_EQ(ScriptManager::Get().FindPackage("test"_sym), nullptr);
    }

    /// What was noted since the last time.
    static std::string Notes() { return std::exchange(s_notes, {}); }
    // Includes notes not yet taken before the update: "n" noted at the start and "y" during the
    // update give "ny".
    std::string NotesAfter(float dt)
    {
        world.Update(dt);
        return Notes();
    }

    static inline std::string s_notes;
    static inline std::function<void(ScriptObject&)> s_hook;

    ScriptWorld world;
};

}  // namespace qelScript
