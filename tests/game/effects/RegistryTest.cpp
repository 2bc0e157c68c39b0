/*
 * Checks the registry of effect and particle modules and how a type's keys reach the modules built
 * from it. The first tests look at a bare registry: which module sits at which position, and what
 * it reports about itself. The others load types from keywords and read the modules back, to see
 * the defaults and the conversions made while loading. The last one saves a type's attributes to a
 * table, builds a second type from it and compares the two.
 */
#include "core/config/KeywordTable.h"
#include "tests/game/effects/GameEffectTest.h"

namespace game {
namespace {

using namespace effectlevel;

using RegistryTest = GameEffectTest;

// Gives one character for each module in the level's order, '1' where it is enabled, so that one
// comparison covers the whole level. A level of three with the middle one off gives "101".
String ModuleString(const EffectType::Level& level)
{
    String text;
    for (int index = 0; index < level.modules.GetCount(); ++index) {
        text += level.IsEnabled(index) ? '1' : '0';
    }
    return text;
}

TEST_F(RegistryTest, HoldsEveryModuleInItsPlace)
{
    const GameEffectModuleRegistry registry;
    ASSERT_EQ(registry.GetEffectModuleCount(), 30);
    ASSERT_EQ(registry.GetParticleModuleCount(), 44);
    // The cases sample both ends of each list and some places between. A module inserted or
    // dropped shifts those after it, so it shows in the count and in the name at the last
    // position. The positions matter because modules name their requirements by them.
    const struct {
        ModuleList modules;
        int index;
        const char* name;
    } cases[] = {
        {registry.GetEffectModules(), 0, "PreSimTime"},
        {registry.GetEffectModules(), 11, "EmitSchedule"},
        {registry.GetEffectModules(), 24, "TrackCreature"},
        {registry.GetEffectModules(), 29, "BeamDraw"},
        {registry.GetParticleModules(), 0, "Lifetime"},
        {registry.GetParticleModules(), 27, "SpriteDraw"},
        {registry.GetParticleModules(), 43, "SpriteDistanceScale"},
    };
    for (const auto& [modules, index, name] : cases) {
        EXPECT_EQ(modules[index]->GetName(), name) << index;
        EXPECT_FALSE(modules[index]->IsEnabled()) << name;
    }
}

TEST_F(RegistryTest, ReportsFlagsEventsAndRequirements)
{
    const GameEffectModuleRegistry registry;
    const ModuleList effect = registry.GetEffectModules();
    const ModuleList particle = registry.GetParticleModules();
    // The required modules are compared in the order in which they are reported, so particle
    // module 41 must give 40 before 19. An empty list means that the module needs no other.
    const struct {
        const EffectModule* module;
        int32_t flags;
        bool usesEvent;
        std::vector<int32_t> required;
    } cases[] = {
        {effect[0], 3, false, {}},     {effect[3], 0, true, {}},
        {effect[5], 0, false, {1}},    {effect[19], 2, false, {}},
        {effect[22], 0, false, {21}},  {effect[26], 3, false, {19}},
        {effect[27], 1, false, {}},    {effect[28], 0, true, {}},
        {particle[15], 0, true, {19}}, {particle[26], 0, true, {}},
        {particle[40], 1, false, {}},  {particle[41], 0, false, {40, 19}},
    };
    for (const auto& [module, flags, usesEvent, required] : cases) {
        Array<int32_t> indices;
        module->GetRequiredModules(indices);
        EXPECT_EQ(module->GetFlags(), flags) << module->GetName().CStr();
        EXPECT_EQ(module->UsesEvent(), usesEvent) << module->GetName().CStr();
        EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.end()), required)
            << module->GetName().CStr();
    }
}

TEST_F(RegistryTest, AnEffectWithoutKeysHasTheAlwaysOnModulesAndTheGameInstance)
{
    EffectType& type = Load("plain");
    // The modules at positions 0, 1, 2, 19, 23 and 26 are on without a key. Module 26 requires
    // module 19, which is therefore among them.
    EXPECT_EQ(ModuleString(type.GetEffectLevel()), "111000000000000000010001001000");
    EXPECT_EQ(ModuleString(type.GetParticleLevel()),
              String(std::string_view(std::string(44, '0'))));
    EXPECT_EQ(type.GetEffectLevel().eventCount, 0);

    const RefPtr<GameEffectInst> instance = Play(type);
    ASSERT_NE(instance, nullptr);
    // The instance and its emitter share one state object, so a change made through either is seen
    // by both.
    EXPECT_EQ(&instance->GetState(), &EmitterOf(*instance).GetState());
    // No key sets the radius, so 300 is the default of the bounding volume, which reaches the
    // state when the effect plays.
    EXPECT_EQ(instance->GetState().m_boundRadius, 300.0f);
}

TEST_F(RegistryTest, ConvertsAttributesToWhatTheEmitterUses)
{
    EffectType& type = Load("shaped", Keywords()
                                          .Bool("effect.LineEmitter", true)
                                          .Float("effect.LineEmitter.TLineLength", 10)
                                          .Float("effect.LineEmitter.TLineSpread", 90)
                                          .Bool("effect.BoxEmitter", false)
                                          .Float("effect.BoxEmitter.TBoxZSize", 6)
                                          .Floats("effect.BoundingVolume.TBoundOffset", {1, 2})
                                          .Bool("effect.StopAtTime", true)
                                          .Bool("effect.BeamEmitter", true)
                                          .Floats("effect.BeamEmitter.TBeamEndPoint", {4, 5, 6}));
    // A line is kept as half its length, 10 / 2 = 5, and its spread in radians, so 90 degrees
    // become pi / 2.
    const auto& line = GetModule<LineEmitter>(type);
    EXPECT_EQ(line.halfLength, 5.0f);
    EXPECT_FLOAT_EQ(line.spread, 1.5707964f);
    EXPECT_FALSE(IsModuleEnabled<BoxEmitter>(type)) << "an enable key of 0 keeps it off";
    EXPECT_EQ(GetModule<BoxEmitter>(type).halfZ, 3.0f) << "but its attributes are read";
    EXPECT_EQ(GetModule<BoundingVolume>(type).offset, (Vec4{0, 0, 0, 1}))
        << "a vector too short for its key takes the whole default";
    // The module is enabled without a time, so its default of 1 applies.
    EXPECT_EQ(GetModule<StopAtTime>(type).stopTime, 1.0f);
    // Three numbers are enough for a point: w is filled in as 1.
    EXPECT_EQ(GetModule<BeamEmitter>(type).endPoint, (Vec4{4, 5, 6, 1}));
    // A type without keys counts no events, so both of these come from modules that the keys above
    // enable.
    EXPECT_EQ(type.GetEffectLevel().eventCount, 2);
}

TEST_F(RegistryTest, SavedAttributesLoadBackTheSame)
{
    EffectType& first =
        Load("first", Keywords()
                          .Bool("effect.LineEmitter", true)
                          .Float("effect.LineEmitter.TLineLength", 7)
                          .Float("effect.LineEmitter.TLineSpread", 30)
                          .Bool("effect.EmitInterval", true)
                          .Floats("effect.EmitInterval.TEmitInterval", {0.5f, 2})
                          .Int("effect.EmitInterval.TEmitIntervalCount", 4)
                          .Bool("effect.Attractor", true)
                          .Bool("effect.Attractor.TAttractorRelRot", false)
                          .Floats("effect.Attractor.TAttractor", {1, 2, 3})
                          .Bool("effect.ExternalLighting", true)
                          .Floats("effect.ExternalLighting.TSelfLighting", {0.5f, 0.25f, 1, 1})
                          .Bool("effect.BeamDraw", true)
                          .Int("effect.BeamDraw.TBeamDrawMode", 0)
                          .Int("effect.BeamDraw.TBeamAnim", 3));
    KeywordTable table;
    // The prefix is the one that the keys of an effect level carry, so the table can be read back
    // as it stands.
    first.GetEffectLevel().modules.SaveAttributes(table, "effect.");
    const GameEffectModuleRegistry registry;
    // Created straight from a registry and not through Load, so that the saved table is its only
    // source of settings.
    const RefPtr<EffectType> again = EffectType::Create(registry);
    // The attributes are read first and the modules built afterwards. Either step can fail, and
    // the comparisons below need both.
    ASSERT_TRUE(again->ReadAttributes(table));
    ASSERT_TRUE(again->BuildModules(registry));

    EXPECT_EQ(ModuleString(again->GetEffectLevel()), ModuleString(first.GetEffectLevel()));
    // Saving has to undo the conversion made on loading: a length of 7 is held as 3.5, and if that
    // half were written out as the length, 1.75 would come back.
    EXPECT_EQ(GetModule<LineEmitter>(*again).halfLength, 3.5f);
    // The angle goes from radians to degrees and back, which can round, so the two are compared as
    // nearly equal.
    EXPECT_FLOAT_EQ(GetModule<LineEmitter>(*again).spread, GetModule<LineEmitter>(first).spread);
    EXPECT_EQ(GetModule<EmitInterval>(*again).interval, (Range{0.5f, 2}));
    EXPECT_EQ(GetModule<EmitInterval>(*again).count, 4);
    const AttractorSettings& attractor = GetModule<Attractor>(*again).settings;
    EXPECT_FALSE(attractor.rotationRelative);
    // The attractor's position gets a w of 0 from its three numbers, unlike the beam's end point,
    // which gets 1.
    EXPECT_EQ(attractor.position, (Vec4{1, 2, 3, 0}));
    EXPECT_EQ(GetModule<ExternalLighting>(*again).selfLighting, (Float4{0.5f, 0.25f, 1, 1}));
    // The first type sets no radius, so the default must come through the saved table unchanged.
    EXPECT_EQ(GetModule<BoundingVolume>(*again).radius, 300.0f);
    // The modes are stored as numbers: 0 reads back as Tile and, below, 3 as PingPong.
    EXPECT_EQ(GetModule<BeamDraw>(*again).textureMode, BeamDraw::TextureMode::Tile);
    EXPECT_EQ(GetModule<BeamDraw>(*again).animation, BeamDraw::Animation::PingPong);
}

}  // namespace
}  // namespace game
