/*
 * Exercises how an effect type is built from a keyword table, and how long types and their
 * managers live. Settings pass through the loader into module blocks at the effect and particle
 * levels, which also determine the layout of a particle. A type is found by name while something
 * holds it, and instances hold their type. The last two tests start the systems by hand, because
 * they look at shutdown and at the debug tables.
 */
#include "core/config/KeywordTable.h"
#include "core/debug/DebugSystem.h"
#include "platform/kernel/Console.h"
#include "tests/engine/effects/EffectTest.h"
#include "tests/support/files/Damage.h"

namespace qelRender {
namespace {

using namespace support;
using testing::ElementsAre;
using EffectTypeTest = EffectTest;

const KnobsModule& GetKnobs(const ModuleBlock& modules)
{
    return modules.Get<KnobsModule>(KnobsModule::kIndex);
}

// Gives every knob a value other than its default. ExpectTurned holds the same values, so the two
// must change together. The range has room for two numbers, and the 99 shows that extra ones are
// ignored.
Keywords TurnedKnobs()
{
    return Keywords()
        .Bool("effect.Knobs.TFlag", false)
        .Int("effect.Knobs.TCount", -3)
        .Float("effect.Knobs.TAmount", 2.5f)
        .Name("effect.Knobs.TText", "smoke")
        .Floats("effect.Knobs.TRange", {4, 5, 99})
        .Floats("effect.Knobs.TAxis", {6, 7, 8})
        .Floats("effect.Knobs.TColour", {0, 0.25f, 0.5f, 0.75f});
}

void ExpectTurned(const KnobsModule& knobs)
{
    EXPECT_FALSE(knobs.flag);
    EXPECT_EQ(knobs.count, -3);
    EXPECT_EQ(knobs.amount, 2.5f);
    EXPECT_EQ(knobs.text, "smoke");
    EXPECT_THAT(knobs.range, ElementsAre(4, 5));
    EXPECT_THAT(knobs.axis, ElementsAre(6, 7, 8));
    EXPECT_THAT(knobs.colour, ElementsAre(0, 0.25f, 0.5f, 0.75f));
}

TEST_F(EffectTypeTest, ReadsItsOwnSettingsOrTheirDefaults)
{
    // The speed is given as an integer where a float is expected, so it is passed over and the
    // default of 1 stays.
    const EffectType& plain = *effects.AddEffect("plain", Keywords().Int("effect.Speed", 9));
    EXPECT_EQ(plain.GetMaxEmissions(), 0);
    EXPECT_EQ(plain.GetMaxParticles(), 100);
    EXPECT_EQ(plain.GetSpeed(), 1);
    EXPECT_EQ(plain.GetSharedSlotCount(), 0u);
    EXPECT_TRUE(plain.IsSimOnDraw());
    EXPECT_FALSE(plain.IsSimParticleOnDraw() || plain.IsEffectRelative());
    // Bit 0 is on although no setting asks for it.
    EXPECT_EQ(plain.GetEffectLevel().mask, 0b1u);
    EXPECT_EQ(plain.GetParticleLevel().mask, 0u);

    const EffectType& set = *effects.AddEffect("set", Keywords()
                                                          .Int("effect.MaxEmissions", 5)
                                                          .Int("effect.MaxParticles", 6)
                                                          .Int("effect.NumInstances", 3)
                                                          .Bool("effect.SimOnDraw", false));
    EXPECT_EQ(set.GetMaxEmissions(), 5);
    EXPECT_EQ(set.GetMaxParticles(), 6);
    EXPECT_EQ(set.GetSharedSlotCount(), 3u);
    EXPECT_FALSE(set.IsSimOnDraw());
}

TEST_F(EffectTypeTest, MissingMistypedAndShortAttributesTakeTheirWholeDefault)
{
    // The count has the wrong type and the axis one number too few. A short list is not filled up:
    // the axis is the whole default 0, 0, 1 and not 5, 5, 1.
    const EffectType& type = *effects.AddEffect(
        "fire", Keywords().Float("effect.Knobs.TCount", 1).Floats("effect.Knobs.TAxis", {5, 5}));
    const KnobsModule& knobs = GetKnobs(type.GetEffectLevel().modules);
    EXPECT_TRUE(knobs.flag);
    EXPECT_EQ(knobs.count, 7);
    EXPECT_EQ(knobs.text, "plain");
    EXPECT_THAT(knobs.axis, ElementsAre(0, 0, 1));
}

TEST_F(EffectTypeTest, AttributesAreReadOnlyForModulesThatTheTableMentions)
{
    // The effect's timer is mentioned, if only to switch it off, so its time is read. The
    // particle's timer is not mentioned itself, and its time of 3 stays unread.
    const EffectType& type = *effects.AddEffect("fire", Keywords()
                                                            .Bool("effect.Timer", false)
                                                            .Float("effect.Timer.TTime", 2)
                                                            .Float("particle.Timer.TTime", 3));
    const auto& stop = type.GetEffectLevel().modules.Get<StopModule>(StopModule::kIndex);
    const auto& life = type.GetParticleLevel().modules.Get<LifetimeModule>(LifetimeModule::kIndex);
    EXPECT_FALSE(stop.IsEnabled() || life.IsEnabled());
    EXPECT_EQ(stop.time, 2);
    EXPECT_EQ(life.time, 0);
}

TEST_F(EffectTypeTest, SavedAttributesLoadAgain)
{
    const EffectType& original = *effects.AddEffect("a", TurnedKnobs().Bool("effect.Timer", true));
    ExpectTurned(GetKnobs(original.GetEffectLevel().modules));

    KeywordTable saved;
    original.GetEffectLevel().modules.SaveAttributes(saved, "effect.");
    // The block is copied out of another type, so loading into it leaves that type as it was.
    ModuleBlock copy = effects.AddEffect("b")->GetEffectLevel().modules;
    copy.LoadAttributes(saved, "effect.");
    ExpectTurned(GetKnobs(copy));
    // Whether a module is enabled is saved as well: the timer adds bit 1 to the bit that is on by
    // default.
    EXPECT_EQ(copy.FillMask(), 0b011u);
}

TEST_F(EffectTypeTest, LaysParticlesOutWithRoomForChildrenThatAreLoaded)
{
    // The particle of the parent must be able to become its child, so it is made as large as the
    // larger of the two.
    const auto parentOf = [](const char* child) {
        return Keywords().Bool("particle.Heir", true).Name("particle.Heir.TEffect", child);
    };
    // The head, one event node of 12 bytes, and a vector on the next multiple of 16.
    const EffectType& child = *effects.AddEffect("child", WithLifetime(1));
    EXPECT_EQ(child.GetParticleLevel().eventCount, 1);
    EXPECT_EQ(child.GetDataOffset(LifetimeModule::kIndex), 80);
    // An offset of 0 means that the module keeps no data in the particle.
    EXPECT_EQ(child.GetDataOffset(HeirModule::kIndex), 0);
    EXPECT_EQ(child.GetParticleSize(), 96);

    // The parent alone would need 64 bytes and takes the child's 96. The name "unborn" belongs to
    // no loaded effect, so it adds nothing; a child therefore has to be loaded before its parent.
    EXPECT_EQ(effects.AddEffect("parent", parentOf("child"))->GetParticleSize(), 96);
    EXPECT_EQ(effects.AddEffect("childless", parentOf("unborn"))->GetParticleSize(), 64);
}

TEST_F(EffectTypeTest, IsKnownByNameWhileItLivesAndLoadsOnlyOnce)
{
    ChunkWriter spelledOut;
    spelledOut.AddSymbol("unused");
    spelledOut.AddSymbol("particle");
    spelledOut.Raw(Bytes{1, 0, 0xff, 0xff});
    Keywords().Int("effect.MaxParticles", 8).Write(spelledOut);

    MemoryInput first(spelledOut), second(WriteEffect({}));
    RefPtr<RefCounted> type = Manager().Load(first, "fire"_sym);
    // The name is already known, so the second resource, which has other settings, does not
    // replace the first: the limit is still 8.
    EXPECT_EQ(Manager().Load(second, "fire"_sym), type);
    EXPECT_EQ(ParticleManager::Get().FindParticleEffect("fire"_sym)->GetMaxParticles(), 8);
    // This was the last reference. The manager finds types by name but does not keep them alive.
    type.Reset();
    EXPECT_EQ(Manager().FindEffect("fire"_sym), nullptr);
}

TEST_F(EffectTypeTest, GivesNoEffectForWhatItCannotBuild)
{
    const host::ConsoleCapture console;
    // The kind is unknown, so loading returns null, names the kind on the console and tells the
    // damage listener where it was found.
    MemoryInput ribbon(WriteEffect({}, "ribbon"));
    DamageRecord damage;
    ribbon.SetDamageListener(&damage);
    EXPECT_FALSE(Manager().Load(ribbon, "a"_sym));
    EXPECT_TRUE(console.Contains("ribbon"));
    // At the kind's name, which begins the resource.
    EXPECT_EQ(damage.told, std::vector<std::string>{
                               "an effect of a kind that is not known, which is left out at 0"});

    // Each of these fails on its own: a module that cannot be built, a negative number of shared
    // instances, and a speed out of range.
    EXPECT_FALSE(effects.AddEffect("a", Keywords().Bool("effect.Orphan", true)));
    EXPECT_FALSE(effects.AddEffect("a", Keywords().Int("effect.NumInstances", -1)));
    EXPECT_FALSE(effects.AddEffect("a", Keywords().Float("effect.Speed", 1e30f)));
    // Without a registry there is nothing to build modules from, so even an effect with no
    // settings fails.
    ParticleManager::Get().SetModuleRegistry(nullptr);
    EXPECT_FALSE(effects.AddEffect("a"));
    // A failed load must not leave a half-built type behind under its name.
    EXPECT_TRUE(Manager().GetTypes().empty());
}

TEST_F(EffectTypeTest, SurvivesDamage)
{
    const Keywords settings = WithLifetime(0.1f)
                                  .Int("effect.MaxParticles", 4)
                                  .Int("effect.NumInstances", 2)
                                  .Float("effect.Speed", 2)
                                  .Name("effect.Knobs.TText", "smoke");
    // A type that still loads from damaged data is put to use as well, so damage that shows only
    // while simulating or drawing is met too. At the undamaged speed of 2 the update covers 0.2
    // seconds, longer than the particle's lifetime of 0.1.
    ExpectLoaderSurvivesDamage(Manager(), WriteEffect(settings), [](RefCounted& type) {
        const RefPtr<EffectInst> instance = Play(static_cast<EffectType*>(&type));
        ProbeEmitter::Of(*instance).Emit();
        Manager().Update(0.1f);
        instance->Draw();
    });
    EXPECT_TRUE(Manager().GetTypes().empty());
}

TEST(EffectManager, StaysWhileAnInstanceIsHeld)
{
    const CoreFixture core;
    const ResourceFixture resources;
    EffectManager::Start();
    ParticleManager::Start();
    ParticleManager::Get().SetModuleRegistry(OwnedPtr<EffectModuleRegistry>(new ProbeRegistry));
    MemoryInput input(WriteEffect({}));
    RefPtr<RefCounted> type = EffectManager::Get().Load(input, "fire"_sym);
    RefPtr<EffectInst> held = static_cast<EffectType&>(*type).CreateInstance();
    // This instance dies at once; the refusals below are due to the held one.
    static_cast<EffectType&>(*type).CreateInstance();
    // The type now lives on through the held instance alone.
    type.Reset();

    // A refused Stop leaves its manager in place, so the effect can still be found and both calls
    // can be repeated once the instance is gone.
    EXPECT_FALSE(ParticleManager::Stop());
    EXPECT_FALSE(EffectManager::Stop());
    EXPECT_NE(EffectManager::Get().FindEffect("fire"_sym), nullptr);
    held.Reset();
    EXPECT_TRUE(ParticleManager::Stop());
    EXPECT_TRUE(EffectManager::Stop());
}

/// The cells of all rows, as text.
std::vector<std::string> ReadTable(std::string_view name)
{
    std::vector<std::string> texts;
    // An index without a table gives null, which is tested before the name. First and Next move
    // the table's own cursor, and GetRow reads the row it stands on.
    for (int index = 1; index <= UINT8_MAX; ++index) {
        DebugTable* const table = DebugRegistry::Get().GetTable(index);
        for (bool more = table && table->GetName() == name && table->First(); more;
             more = table->Next()) {
            Array<DebugValue> cells;
            table->GetRow(cells);
            for (const DebugValue& cell : cells) {
                texts.emplace_back(cell.ToString().CStr());
            }
        }
    }
    return texts;
}

TEST(ParticleTables, ListTypesAndInstances)
{
    const CoreFixture core;
    const ResourceFixture resources;
    DebugSystem::Init();
    {
        // The inner scope makes the effects start after DebugSystem::Init and end before its
        // Shutdown.
        EffectFixture effects;
        const RefPtr<EffectInst> instance =
            effects.AddEffect("fire", Keywords().Bool("effect.Timer", true))->CreateInstance();
        ProbeEmitter::Of(*instance).Emit();

        // The expected words come from DebugValue itself, so the test does not depend on how it
        // spells true and false.
        const std::string yes = DebugValue(true).ToString().CStr();
        const std::string no = DebugValue(false).ToString().CStr();
        EXPECT_THAT(ReadTable("Particle Types"), ElementsAre("fire", "0", "0", "100", "2", "0"));
        EXPECT_THAT(ReadTable("Particle Effects"),
                    ElementsAre("fire", no, no, yes, no, "1", "100"));
    }
    DebugSystem::Shutdown();
}

}  // namespace
}  // namespace qelRender
