/*
 * Takes level maps from bytes on a simulated disc to pixels in a rendered picture. Tests describe
 * sections to a writer and load the result through the manager, which keeps each map under its
 * name until it is unloaded. They then set visited bits, section flags or the revealed state,
 * which together decide what is shown and in which colour. The visited bits belong to the map, and
 * a test sizes them before it marks a section. Bounds are compared with worked-out spheres, and
 * drawings with single pixels.
 */
#include "platform/kernel/Console.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/render/RenderFixture.h"
#include "tests/support/world/LevelMapWriter.h"
#include "world/map/LevelMapManager.h"
#include "world/models/CookedModel.h"
#include "world/models/ModelManager.h"

namespace qelScene {
namespace {

using namespace support;

// At this depth one world unit covers one pixel, so a point at x = 50 lands 50 pixels right of the
// screen's centre, (256, 224).
constexpr float kDepth = -RenderFixture::kPixelDistance;

/// Faces the camera, and covers `size` pixels each way.
ModelWriter Square(float size)
{
    // Unlit, so that the pixels show the colour set by the drawing code, with no shading to allow
    // for.
    ModelWriter model(ModelType::Rigid, ModelFlag::kUnlit);
    return model.Add({.mesh = Mesh::Grid({-size / 2, -size / 2, 0}, kAxisX * size, kAxisY * size)});
}

class LevelMapTest : public testing::Test {
protected:
    LevelMapTest()
    {
        // The fields are built before this body runs, so the disc and the renderer already exist
        // when the managers are created.
        ModelManager::Create();
        LevelMapManager::Create();
    }
    ~LevelMapTest() override
    {
        // The hook is static and would otherwise carry over into the next test. The managers then
        // go in the reverse order of their creation, while the fixtures are still alive.
        LevelMapManager::SetLoadedHook(nullptr);
        LevelMapManager::Destroy();
        ModelManager::Destroy();
    }

    static LevelMapManager& Maps() { return LevelMapManager::Get(); }

    /// With a visited bit for each of the first three sections.
    LevelMap& Load(const LevelMapWriter& writer)
    {
        files.AddDiscFile(writer.GetPath(), writer.GetBytes());
        // A map that is already loaded comes back from the manager as it is, so a changed writer
        // has no effect until the old map is unloaded or cleared. The reference returned here ends
        // with that too.
        LevelMap* map = Maps().Load("vault"_sym);
        map->GetVisitedBits().Resize(3);
        return *map;
    }

    StreamFixture files;
    RenderFixture render;
    LevelMapWriter vault{"vault"};
};

// The bytes are written by hand because the other tests get theirs from LevelMapWriter, where a
// mistake shared by writer and reader would go unnoticed.
TEST_F(LevelMapTest, ReadsAFileSpelledOutInBytes)
{
    // clang-format off
    const Bytes file = {
        'q', 'e', 'l', 'f', 'i', 'l', 'e', 0,  136, 0, 0, 0,  0, 0, 0, 0,
        'a', 'n', 'y', 0, 0, 0, 0, 0,  26, 0, 0, 0,  9, 0, 0, 0,
        3, 0, 0, 0,  'm', 0, 's', 0, 'c', 0,  0xEE, 0xEE,
        'M', 'A', 'P', '0',  0, 0, 0xEE, 0xEE,  2, 0, 0, 0,
        'n', 'o', 'n', 'e',                                     // an empty slot
        'M', 'P', 'S', 'N',  1, 0,  77, 0,  2, 0,  5, 0,        // secret, with bit 5
        0, 0, 0, 0,                                             // no geometry
        'M', 'E', 'D', 'G',  0, 0, 0, 0,
        'M', 'P', 'I', 'M',  0xFF, 0xFF, 0xFF, 0xFF,  1, 0, 0, 0,
        0, 0,  2, 0,  3, 0,  9, 0,  0, 0, 0x80, 0x3F,  0, 0, 0, 0x40,  0, 0, 0, 0,
        'M', 'C', 'E', 'L',  2, 0,  2, 0, 0, 0,  2, 0, 1, 0,    // the later pair wins
        0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
    };
    // clang-format on
    files.AddDiscFile("vantorel/map/m.mp2", file);
    LevelMap* map = Maps().Load("m"_sym);
    // An empty slot adds no section, so one is expected. The check has to stop the test, as the
    // lines below dereference both the map and its first section.
    ASSERT_TRUE(map && map->GetSections().size() == 1);

    MapSection& section = *map->GetFirstSection();
    EXPECT_EQ(map->FindSectionAt("c"_sym), &section);
    EXPECT_EQ(map->FindSectionAt("s"_sym), nullptr);
    EXPECT_TRUE(section.GetNameKeyword().IsEmpty() && section.HasFlag(MapSection::kSecret));
    EXPECT_TRUE(section.GetMarkers().empty());
    ASSERT_EQ(section.GetItems().size(), 1u);
    EXPECT_EQ(section.GetItems()[0].icon, MapIcon::Door);
    EXPECT_EQ(section.GetItems()[0].position, (Vec4{1, 2, 0, 1}));

    // The section's bit is 5, so the map needs at least six bits before a visit can be recorded.
    // It then shows up in the map's own first word as 1 << 5.
    map->GetVisitedBits().Resize(8);
    section.SetVisited(true);
    EXPECT_EQ(map->GetVisitedBits().GetWords()[0], 1u << 5);
}

TEST_F(LevelMapTest, LoadsEachMapOnceUntilItIsUnloaded)
{
    // Static so that the lambda can reach it without a capture; it is reset on the next line
    // because a static keeps its count if the test is run again.
    static int s_loads;
    s_loads = 0;
    LevelMapManager::SetLoadedHook([](LevelMap&) { ++s_loads; });
    vault.Add({.name = "hall"});

    // This reference keeps the section alive beyond Unload. Its visited state does not last with
    // it, because the bit lived in the map.
    const RefPtr<MapSection> hall = Load(vault).GetFirstSection();
    EXPECT_EQ(Maps().Load("vault"_sym), Maps().Find("vault"_sym));
    EXPECT_EQ(s_loads, 1);

    hall->SetVisited(true);
    Maps().Unload("vault"_sym);
    EXPECT_EQ(Maps().Find("vault"_sym), nullptr);
    EXPECT_FALSE(hall->IsShown()) << "it has outlived its map";
    EXPECT_NE(Maps().Load("vault"_sym), nullptr);
    EXPECT_EQ(s_loads, 2);
}

TEST_F(LevelMapTest, RefusesOtherFilesSilentlyAndNamesDamagedOnes)
{
    const host::ConsoleCapture log;
    vault.Add({.name = "hall", .outline = Square(10)});
    const Bytes valid = vault.GetBytes();
    // Found by search, so the test does not depend on how many bytes the writer puts before it.
    const size_t magic = std::string(valid.begin(), valid.end()).find("MAP0");
    // Each round spoils one byte of a fresh copy: the start of the file, its version or the map's
    // own magic. A file that fails there counts as some other kind and is refused without a
    // message.
    for (const size_t place : {size_t{0}, offsetof(ChunkHeader, version), magic}) {
        Bytes other = valid;
        ++other[place];
        files.AddDiscFile(vault.GetPath(), other);
        EXPECT_EQ(Maps().Load("vault"_sym), nullptr) << place;
    }
    // These bytes are valid, so when the last name below is refused, its path out of the map
    // folder is the cause and not the contents.
    WriteFile(files.GetHostFolder() / "vault.mp2", std::string(valid.begin(), valid.end()));
    for (const char* name : {"", "missing", "../../../host/vault"}) {
        EXPECT_EQ(Maps().Load(Symbol(name)), nullptr) << name;
    }
    EXPECT_EQ(log.GetText(), "");

    // Here the header and magic are intact, so the file is taken for a map, found to be cut short
    // and reported by name.
    files.AddDiscFile(vault.GetPath(), std::span(valid).first(valid.size() - 30));
    EXPECT_EQ(Maps().Load("vault"_sym), nullptr);
    EXPECT_TRUE(log.Contains("vault.mp2"));
}

TEST_F(LevelMapTest, SurvivesDamage)
{
    // Fills every kind of list a section has. There are two items because the first is passed over
    // when drawing.
    vault.Add({.name = "hall",
               .cells = {"a", "b"},
               .edgePoints = {{}, kAxisX},
               .markers = {{.name = "start"}},
               .items = {{.icon = MapIcon::Door}, {.icon = MapIcon::Enemy}}});
    ExpectSurvivesDamage(vault.GetBytes(), [](const Bytes& bytes) {
        MemoryInput input(bytes);
        // Reads directly, without the manager, so that no earlier result is handed back from its
        // cache.
        const RefPtr<LevelMap> map = LevelMap::ReadFile(input);
        if (map) {
            // Without this the sections would stay hidden, and drawing would not touch the damaged
            // contents.
            map->SetRevealed(true);
            map->GetBounds(true);
            map->DrawContents();
        }
        return map != nullptr;
    });
}

TEST_F(LevelMapTest, ShowsVisitedSectionsAndRevealsAllButTheSecretOnes)
{
    vault.Add({.name = "first", .position = Vec4{0, 0, 0}});
    vault.Add({.name = "secret", .secret = true, .position = Vec4{100, 0, 0}});
    vault.Add({.name = "twin", .position = Vec4{0, 100, 0}, .markers = {{.name = "exit"}}});
    vault.Add({.name = "bitless", .position = Vec4{0, 0, 100}});
    LevelMap& map = Load(vault);
    MapSection* secret = map.FindSection("secret"_sym);
    // From (90, 90, 0), secret and twin are equally far, about 90.6; first is about 127 away and
    // bitless about 161.
    const auto nearest = [&] { return map.FindNearestShownSection({90, 90, 0})->GetName(); };

    // The fourth section has no bit among the three that Load provides, so marking it has no
    // effect.
    map.FindSection("bitless"_sym)->SetVisited(true);
    EXPECT_FALSE(map.AnyShown());
    // With nothing shown the answer falls back to the first section, not to the nearest hidden
    // one.
    EXPECT_EQ(nearest(), "first"_sym);

    map.SetRevealed(true);
    EXPECT_FALSE(secret->IsShown());
    EXPECT_EQ(nearest(), "twin"_sym);

    secret->SetVisited(true);
    EXPECT_EQ(nearest(), "secret"_sym) << "the earlier of two that are equally near";
    EXPECT_EQ(map.FindSectionWithMarker("exit"_sym), map.FindSection("twin"_sym));
    // A section is looked up here by its cells, not by its name, and this one has no cells.
    EXPECT_EQ(map.FindSectionAt("first"_sym), nullptr);
}

TEST_F(LevelMapTest, BoundsTakeInOutlinesEdgesAndPositions)
{
    // A map without sections still has a sphere of radius 10 rather than an empty one.
    EXPECT_EQ(Load(vault).GetBounds(true).radius, 10);
    // Needed because Load would otherwise return the empty map again.
    Maps().Clear();

    vault.Add({.name = "bare", .position = Vec4{-100, 0, 0}});
    vault.Add({.name = "edged", .position = Vec4{100, 0, 0}})
        .EdgeLoop({{70, -20, 0}, {150, -20, 0}, {150, 20, 0}});
    vault.Add({.name = "modelled", .outline = Square(60)});
    const LevelMap& map = Load(vault);

    const BoundingSphere edged = map.FindSection("edged"_sym)->GetBounds();
    // The edge points span x from 70 to 150, with their middle at 110. Section bounds are relative
    // to the position at 100, hence 10. The radius is the larger half extent, 40, and not the half
    // diagonal of about 44.7.
    EXPECT_TRUE(Near(edged.centre, {10, 0, 0}));
    EXPECT_EQ(edged.radius, 40);
    EXPECT_NEAR(map.FindSection("modelled"_sym)->GetBounds().radius, 30 * std::sqrt(2.0f), 1);

    const BoundingSphere all = map.GetBounds(true);
    // The bare section counts as a sphere of radius 10 and reaches x = -110, while the edged one
    // reaches 150. That spans 260, giving a centre of 20 and a radius of 130.
    EXPECT_TRUE(Near(all.centre, {20, 0, 0}, 0.01f));
    EXPECT_NEAR(all.radius, 130, 0.01f);
    // No section has been visited or revealed, so passing false leaves out the far ones that true
    // takes in.
    EXPECT_LT(map.GetBounds(false).radius, 50);
}

TEST_F(LevelMapTest, ColoursEachOutlineByItsState)
{
    for (int i = 0; i < 5; ++i) {
        vault.Add({.name = std::to_string(i),
                   .secret = i == 4,
                   .position = Vec4{50.0f * i, 0, kDepth},
                   .outline = Square(20)});
    }
    LevelMap& map = Load(vault);
    map.SetRevealed(true);
    // Marks sections 0 to 2 as visited; 3 is shown only because the map is revealed, and 4 is
    // secret and stays hidden.
    map.GetVisitedBits().GetWords()[0] = 0b111;
    map.GetSections()[0]->SetFlag(MapSection::kSelected, true);
    map.GetSections()[0]->SetFlag(MapSection::kCurrent, true);
    map.GetSections()[1]->SetFlag(MapSection::kCurrent, true);

    const Image picture = RenderFixture::Render([&] { map.DrawOutlines(); });
    // The states rank in this order: selected, current, visited, merely revealed. Section 0 has
    // the first three at once and still comes out white, and the hidden one leaves the background
    // black.
    const Rgba colours[] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_THAT(picture.At(256 + 50 * i, 224), IsColour(colours[i])) << i;
    }
}

TEST_F(LevelMapTest, DrawsEdgesMarkersAndTheVisibleItemsAfterTheFirst)
{
    std::vector<RefPtr<Model>> icons;
    for (Symbol name : {"map/icons/MapItemMarker"_sym, "map/icons/MapItemDoor"_sym,
                        "map/icons/MapItemEnemy"_sym}) {
        // The name must have the form the manager looks up, or LoadMapIcons would not find the
        // model registered under it.
        NormalizeResourceSymbol(name);
        RenderData data;
        data.renderModel.reset(RenderDevice::Get().CreateRenderModel(
            RenderFixture::CopyToRenderMemory(Square(10).Write()), {}));
        // Held until the test ends, so that the models are still there when the icons are loaded
        // and drawn.
        icons.push_back(ModelManager::CreateModel(nullptr, name, &ModelManager::Get()));
        icons.back()->SetRenderModel(std::move(data));
    }
    // Only three icons have been given models; this keeps messages about the others out of the
    // test output.
    const host::ConsoleCapture missingIcons;
    Maps().LoadMapIcons();
    Maps().SetIconVisible(MapIcon::Enemy, false);

    const auto at = [](int slot) { return Vec4{30.0f * slot, 0, kDepth}; };
    vault.Add({.name = "hall",
               .edgePoints = {{-50, 100, kDepth}, {50, 100, kDepth}},
               .markers = {{.name = "start", .position = at(0)}},
               .items = {{MapIcon::Door, at(1)},
                         {MapIcon::Door, at(2)},
                         {MapIcon::Enemy, at(3)},
                         {MapIcon::Mouse, at(4)},
                         {MapIcon{10}, at(5)}}});
    LevelMap& map = Load(vault);
    const auto draw = [&] { return RenderFixture::Render([&] { map.DrawContents(); }); };
    EXPECT_EQ(draw().Count({}), kScreenWidth * kScreenHeight) << "not visited yet";

    map.GetFirstSection()->SetVisited(true);
    const Image picture = draw();
    for (int slot = 0; slot < 6; ++slot) {
        // Slot 0 is the marker and slot 2 the second door. The first item is never drawn, the
        // enemy is switched off, and the last two icons have no model to draw.
        const Rgba expected = slot == 0 || slot == 2 ? Rgba{128, 128, 128} : Rgba{};
        EXPECT_THAT(picture.At(256 + 30 * slot, 224), IsColour(expected)) << slot;
    }
    // The edge runs from x = -50 to 50, so it covers about 100 pixels in its own colour.
    EXPECT_NEAR(picture.Count({0, 128, 128}, 8), 100, 2);

    map.GetFirstSection()->SetFlag(MapSection::kSelected, true);
    EXPECT_THAT(draw().At(256, 224), IsColour({255, 255, 255}));
}

}  // namespace
}  // namespace qelScene
