/*
 * Checks the script natives that stream regions and cells, and those that read and write a cell's
 * ambient colour, by calling them through probes as a script would. Streaming requests take frames
 * to be carried out, so such a test starts the predictor, makes its requests, runs frames until
 * streaming is idle and then looks at the result. The link and colour tests work on cell data
 * directly and leave the predictor off.
 */
#include "natives/values/VectorValues.h"
#include "natives/world/CellNatives.h"
#include "regions/CellRegionLinks.h"
#include "regions/RegionRegistry.h"
#include "regions/ScriptStreamEventForwarder.h"
#include "regions/WorldStreaming.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/regions/RegionFixture.h"
#include "world/cells/CellScheduler.h"

namespace qelNatives {
namespace {

using namespace support;

class StreamingNatives : public testing::Test {
protected:
    // Members are destroyed after this body, so the scripts are unloaded while the scene they
    // refer to still stands.
    ~StreamingNatives() override { world.Unload(); }

    /// Two cells that stream, "hall" and "vault".
    RefPtr<CellGroup> LoadCells()
    {
        CellGroupWriter lab("lab");
        lab.AddRoom("hall", {{0, 0, 0}, {256, 256, 256}}).SetAmbient({0, 1, 0, 1});
        lab.AddRoom("vault", {{256, 0, 0}, {512, 256, 256}});
        return scene.LoadGroup(lab);
    }

    /// The predictor acts only while some region is wanted.
    void StartPredictor()
    {
        scene.Install(RegionWriter("lobby"));
        streaming.Call("predictregionload", "lobby");
        WorldStreaming::Get().Enable();
        Settle();
    }

    // Needs work to be pending already: with none, the first check fails, which exposes a request
    // that had no effect. The bound of 1000 frames turns a load that hangs into a failure, but the
    // ASSERT leaves just this method and the calling test goes on.
    void Settle()
    {
        EXPECT_TRUE(streaming.Call<bool>("isbusy"));
        for (int frame = 0; streaming.Call<bool>("isbusy"); ++frame) {
            ASSERT_LT(frame, 1000);
            scene.RunFrame();
        }
    }

    // Declared first and so destroyed last, after the scene. The order below matters too: world
    // refers into scene, and streaming is made from world.
    LeakCheck leaks;
    RegionFixture scene{{}, true};
    NativeWorld& world = scene.scripts;
    const Probe streaming = world.Value("worldstreaming");
};

TEST_F(StreamingNatives, ARegionComesAndGoesAsAskedAndRegisteredScriptsHearOfIt)
{
    StartPredictor();
    ScriptStreamEventForwarder::Create();
    scene.Install(RegionWriter("atrium"));
    world.Class("usher", "basescript")
        .Member("heard", kInt)
        .Event("onstreamingevent", {{"region", kSymbol}, {"kind", kInt}})
        .Increment("heard");
    ScriptObject& usher = world.Start("usher");
    streaming.Call("registerforstreamevents", &usher);
    streaming.Call("registerforstreamevents", nullptr);

    streaming.Call("predictregionload", "atrium");
    Settle();
    ScriptStreamEventForwarder::Get().FlushLoaded();
    EXPECT_TRUE(FindLoadedRegion("atrium"));
    EXPECT_EQ(Member<int>(usher, "heard"), 1);

    streaming.Call("unregisterforstreamevents", &usher);
    streaming.Call("predictregiondump", "atrium");
    Settle();
    EXPECT_FALSE(FindLoadedRegion("atrium"));
    EXPECT_EQ(Member<int>(usher, "heard"), 1);

    // Auto takes back the load asked for just before it, so no work is left. Settle, which expects
    // some, can't be used here.
    streaming.Call("predictregionload", "atrium");
    streaming.Call("predictregionauto", "atrium");
    EXPECT_FALSE(streaming.Call<bool>("isbusy"));
    ScriptStreamEventForwarder::Destroy();
}

TEST_F(StreamingNatives, ACellComesAndGoesAsAskedAndItsValueTells)
{
    const RefPtr<CellGroup> group = LoadCells();
    const auto makeValue = [&](const char* name) {
        return world.Value("cell", NativeData([=](ChunkWriter& out) { out.Name(name).U16(0); }));
    };
    const Probe hall = makeValue("hall");
    const Probe nowhere = makeValue("nowhere");
    EXPECT_TRUE(nowhere.Call<bool>("isdumped") && !nowhere.Call<bool>("isloaded"));

    StartPredictor();
    streaming.Call("predictcellload", "hall");
    streaming.Call("predictcellload", "vault");
    // Vault's request is withdrawn before a frame runs, so Settle loads hall and leaves vault
    // absent.
    streaming.Call("predictcellauto", "vault");
    Settle();
    EXPECT_TRUE(hall.Call<bool>("isloaded") && !hall.Call<bool>("isdumped"));
    EXPECT_EQ(scene.GetCell("vault").GetState(), CellState::Absent);

    streaming.Call("predictcelldump", "hall");
    Settle();
    EXPECT_TRUE(hall.Call<bool>("isdumped"));
    // Between the request and the finished load, the cell is neither dumped nor loaded. The line
    // after the check lets that load finish before the test ends.
    scene.GetCell("hall").RequestLoad();
    EXPECT_FALSE(hall.Call<bool>("isdumped") || hall.Call<bool>("isloaded"));
    scene.Settle(scene.GetCell("hall"));
}

TEST_F(StreamingNatives, AStoredCellDefinesLinksUntilAnyValueOfItEnds)
{
    const RefPtr<CellGroup> group = LoadCells();
    const Array<NamedWeakRef>& linked = scene.GetCell("hall").GetLinkedCells();
    world.Value("cell", NativeData([](ChunkWriter& out) {
                    out.Name("hall").U8(1).U8(3);
                    // Three pairs of text and name, in which "power" and "vault" both occur twice.
                    // One region link and one linked cell are expected, so repeats are merged.
                    out.Text("power").Name("vault").Text("").Name("vault").Text("power").Name("");
                }));
    {
        // This value gives just the name and defines no links, yet its end clears those that the
        // stored value defined for hall.
        const NTCell plain(CellInit{.name = Symbol("hall")});
        ASSERT_EQ(linked.GetCount(), 1u);
        EXPECT_EQ(linked[0].cell.Get(), &scene.GetCell("vault"));
        ASSERT_EQ(GetCellRegionLinks(Symbol("hall")).size(), 1u);
        EXPECT_STREQ(GetCellRegionLinks(Symbol("hall"))[0].CStr(), "power");
    }
    EXPECT_TRUE(linked.IsEmpty());
    EXPECT_TRUE(GetCellRegionLinks(Symbol("hall")).empty());
}

TEST_F(StreamingNatives, AnAmbientColourGoesByItsCellOrACreatureInIt)
{
    const RefPtr<CellGroup> group = LoadCells();
    const Probe lighting = world.Value("lighting");
    // An x of 400 lies in vault, which spans 256 to 512; -900 lies in neither cell.
    Creature& inside = scene.Birth({.position = {400, 100, 100, 1}});
    Creature& outside = scene.Birth({.position = {-900, 0, 0, 1}});
    const auto get = [&](const char* native, auto key) {
        return Vec4(lighting.Call<NTColor>(native, key));
    };
    constexpr Vec4 kBlue{0, 0, 1, 1};
    // What the getters give when no cell is found by name or position, or when the creature is
    // null.
    constexpr Vec4 kNone{1, 0, 0, 0.5f};

    EXPECT_EQ(get("getcellambient", "hall"), (Vec4{0, 1, 0, 1}));
    lighting.Call("setcellambientnearcreature", &inside, kBlue);
    EXPECT_EQ(get("getcellambient", "vault"), kBlue);
    lighting.Call("setcellambient", "vault", g_vecOne);
    EXPECT_EQ(get("getcellambientnearcreature", &inside), g_vecOne);

    lighting.Call("setcellambient", "nowhere", kBlue);
    lighting.Call("setcellambientnearcreature", &outside, kBlue);
    EXPECT_EQ(get("getcellambient", "nowhere"), kNone);
    EXPECT_EQ(get("getcellambientnearcreature", &outside), kNone);
    EXPECT_EQ(get("getcellambientnearcreature", nullptr), kNone);
}

}  // namespace
}  // namespace qelNatives
