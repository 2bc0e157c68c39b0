/*
 * Checks sounds that are driven by a script object, using a native class that plays for a set time
 * and notes its calls in one static string. The fixture registers that class and the sound type,
 * then declares and loads a small script world with one usable sound script and one class that is
 * none. The tests add definitions whose keywords name a script class, and look at the script's
 * members, the noted calls or the order of the layers.
 */
#include "qelSound/types/ScriptedSound.h"

#include "core/object/WeakPtr.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptArray.h"
#include "script/ScriptManager.h"
#include "tests/engine/qelSound/SoundTest.h"
#include "tests/support/script/ScriptWorld.h"

#include <set>

namespace qelSound {
namespace {

using testing::ElementsAre;

/// Stands in for the native side of "soundscript": plays for half a second, and notes its calls.
class NotingScript final : public ScriptObject, public SoundScriptControl {
public:
    using ScriptObject::ScriptObject;

    void StartObject() override { calls += "start object, "; }
    void StopObject() override { calls += "stop object, "; }
    void Update(float dt) override { m_secondsLeft -= dt; }

    void SetSoundDef(ScriptedSoundDef&) override { calls += "def, "; }
    // Adds instead of setting, so that a second call during play would leave a second rather than
    // half of one, and the sound would outlast the time its test allows.
    void StartPlaying() override { m_secondsLeft += 0.5f; }
    void StopPlaying() override { m_secondsLeft = 0; }
    bool IsPlaying() const override { return m_secondsLeft > 0; }
    // Times ten because Note takes whole numbers: a volume of 0.1 would otherwise be noted as 0.
    void SetInstanceVolume(float volume) override { Note("volume", volume * 10); }
    void SetInstancePitch(float semitones) override { Note("pitch", semitones); }
    void SetLayersPosition(const Vec4& position) override { Note("x", position.x); }
    void SetLayersMaxDist(float distance) override { Note("maxdist", distance); }
    void SetLayersReverb(float reverb) override { Note("reverb", reverb); }
    LipStreamSoundInst* GetLipSyncLayer() override { return nullptr; }

    // Static so that it can be read after the instance and its script are gone. It also outlives
    // each test, hence the clear() in the fixture.
    static inline std::string calls;

private:
    static void Note(const std::string& what, int value)
    {
        calls += what + " " + std::to_string(value) + ", ";
    }

    float m_secondsLeft = 0;
};

class NotingDescriptor final : public NativeTypeDescriptor {
public:
    NotingDescriptor()
        : NativeTypeDescriptor(SymbolPair("native"_sym), SymbolPair("soundscript"_sym))
    {
    }

    ScriptObject* Create(ScriptClass* scriptClass) override
    {
        return new (AllocKind::ScriptInst) NotingScript(scriptClass);
    }
};

class ScriptedSoundTest : public SoundTest {
protected:
    ScriptedSoundTest()
    {
        NotingScript::calls.clear();
        Manager().RegisterType(MakeRef<ScriptedSoundType>(AllocKind::Sound));
        ScriptManager::Get().RegisterNativeType(MakeRef<NotingDescriptor>(AllocKind::QelScript));
        // Package and class carry the same names as the symbols in NotingDescriptor, which ties
        // this script class to the native one.
        world.Package("native");
        world.Class("soundscript");
        world.Package("sounds");
        world.Class("stranger");
        world.Class("engine", "soundscript")
            .Member("idles", kBool)
            .Member("gears", kInt, 4)
            .Member("throttle", kFloat)
            .Member("kept", kFloat, 2.5)
            .Member("ratios", ArrayOf(kFloat))
            .Member("teeth", ArrayOf(kInt), ListOf({1, 2, 3}));
        world.Load();
    }
    // Ends the sound system by hand, because members of this class are destroyed before those of
    // the base: without this, world would go while sounds still used its classes.
    ~ScriptedSoundTest() override { sound.reset(); }

    // The cast is unchecked, so the properties must describe a scripted sound. A null result stays
    // null.
    ScriptedSoundDef* Add(const std::string& name, const Keywords& properties)
    {
        return static_cast<ScriptedSoundDef*>(sound->AddSound(name, properties));
    }

    ScriptWorld world;
};

TEST_F(ScriptedSoundTest, CopiesPropertiesIntoMembersOfTheirNameAndType)
{
    // Written with capitals, unlike the names in the world, and still found.
    Keywords properties = ScriptedKeywords("Sounds/Engine", {});
    // "kept" is a float member but is offered an int, so it stays at its default of 2.5. "unknown"
    // has no member and is passed over.
    properties.Bool("idles", true).Int("gears", 6).Float("throttle", 0.5f).Int("kept", 9);
    properties.Floats("ratios", {3, 1.5f}).Ints("teeth", {7}).Float("unknown", 1);
    const SoundInstPtr instance(Add("car", properties)->CreateInstance());

    // Nothing is started here: the values are in place as soon as the instance exists.
    const ScriptObject& script = *static_cast<ScriptedSoundInst&>(*instance).GetScriptObject();
    EXPECT_TRUE(Member<bool>(script, "idles"));
    EXPECT_EQ(Member<int>(script, "gears"), 6);
    EXPECT_EQ(Member<float>(script, "throttle"), 0.5f);
    EXPECT_EQ(Member<float>(script, "kept"), 2.5f);
    EXPECT_THAT(Member<ScriptRef<ScriptArray>>(script, "ratios")->GetElements<const float>(),
                ElementsAre(3, 1.5f));
    // The one-element list replaces the default 1, 2, 3 as a whole.
    EXPECT_THAT(Member<ScriptRef<ScriptArray>>(script, "teeth")->GetElements<const int>(),
                ElementsAre(7));
}

TEST_F(ScriptedSoundTest, DrivesItsScriptUntilThatIsDone)
{
    // Weak, because Activate hands the instance to the manager, which deletes it when it ends.
    const WeakPtr<SoundInst> instance =
        Add("car", ScriptedKeywords("sounds/engine", {}))->CreateInstance();
    // The script is told the instance's own volume: 1 is noted as 10, where the group's 0.1 would
    // have been noted as 1.
    Group("sfx").SetVolume(0.1f);
    instance->SetPitch(3);
    instance->SetPan(1);
    instance->SetPosition({8, 0, 0});
    instance->SetMaxDist(50);
    instance->SetReverb(0);
    instance->Start();
    instance->Start();
    instance->Activate();

    sound->Run(0.3f);
    // A collection in mid-play must not take the script object away from its sound.
    GarbageCollector::Get().FullCollect();
    // Paused time does not count: 0.3 s before and 0.25 s after make 0.55 s, just more than the
    // script's 0.5 s.
    Group("sfx").SetPaused(true);
    sound->Run(0.5f);
    ASSERT_TRUE(instance && instance->IsPlaying());
    Group("sfx").SetPaused(false);
    sound->Run(0.25f);
    EXPECT_FALSE(instance);
    EXPECT_EQ(NotingScript::calls,
              "def, start object, volume 10, pitch 3, x 8, maxdist 50, reverb 0, stop object, ");
}

TEST_F(ScriptedSoundTest, LoadsButNeverPlaysWithoutASoundScriptClass)
{
    // In turn: no package, a slash too many, no such class, and a class that is not a soundscript.
    // The definition is made each time, but without a script class.
    for (const char* script : {"engine", "sounds/engine/", "sounds/missing", "sounds/stranger"}) {
        ScriptedSoundDef* def = Add(script, ScriptedKeywords(script, {}));
        ASSERT_NE(def, nullptr) << script;
        EXPECT_EQ(def->GetScriptClass(), nullptr) << script;
        EXPECT_FALSE(Start(def, kOrigin)->IsPlaying()) << script;
    }
}

TEST_F(ScriptedSoundTest, DealsEveryLayerOnceARoundAndNoneTwiceInARow)
{
    for (const char* layer : {"a", "b", "c"}) {
        sound->AddTone(layer, 500);
    }
    // "missing" is no sound and "mix" is the definition itself, so three layers are left, with
    // indexes 0 to 2.
    ScriptedSoundDef& def =
        *Add("mix", ScriptedKeywords("sounds/engine", {"a", "missing", "b", "mix", "c"}));
    ASSERT_EQ(def.GetLayers().size(), 3u);

    std::set<std::vector<int>> orders;
    int previous = -1;
    for (int round = 0; round < 100; ++round) {
        std::vector<int> order;
        for (int turn = 0; turn < 3; ++turn, def.NextLayer()) {
            // previous carries over from round to round, so the last layer of one round may not
            // open the next. Its first value, -1, matches no layer.
            ASSERT_NE(def.CurrentLayer(), previous);
            previous = order.emplace_back(def.CurrentLayer());
        }
        ASSERT_THAT(order, testing::UnorderedElementsAre(0, 1, 2));
        orders.insert(order);
    }
    // Three layers have 3! = 6 orders. A round may not open with the layer before it, which leaves
    // four orders at a time, but over 100 rounds all six turn up.
    EXPECT_EQ(orders.size(), 6u);

    ScriptedSoundDef& bare = *Add("bare", ScriptedKeywords("sounds/engine", {}));
    // Without layers, moving on is harmless and the current layer stays -1.
    bare.NextLayer();
    EXPECT_EQ(bare.CurrentLayer(), -1);
}

}  // namespace
}  // namespace qelSound
