/*
 * Writes cell groups in memory, loads them through CellManager and checks the objects, links and
 * queries that result. Payloads come either from a CellGroupWriter, which lays out whole levels,
 * or from a ChunkWriter, which can put down broken or unknown chunks by hand. A group lives as
 * long as a reference to it is held, and a name that is still loaded is not read again, so the
 * tests that reuse "lab" must let the earlier group go first. The later tests go on from loading
 * to portals between groups, cell searches, routes and debug tables.
 */
#include "collision/Collideable.h"
#include "core/debug/DebugRegistry.h"
#include "platform/kernel/Console.h"
#include "render/view/Camera.h"
#include "render/view/RenderWorld.h"
#include "tests/engine/world/cells/TestLevel.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/files/Damage.h"
#include "world/cells/CellBSP.h"
#include "world/cells/CellRoute.h"
#include "world/cells/CellTables.h"
#include "world/splines/SplineManager.h"

#include <random>

namespace qelScene {
namespace {

using namespace support;

struct CellGroupTest : testing::Test, CellFixture {
    static RefPtr<CellGroup> Read(const ChunkWriter& payload)
    {
        MemoryInput input(payload);
        // The cast pointer goes into a new RefPtr before the temporary that Load returned is
        // destroyed, so the group survives the return.
        return static_cast<CellGroup*>(CellManager::Get().Load(input, "lab"_sym).Get());
    }

    // Eight bytes that open a group. With 2 as the second number, CreateContext declines the data.
    static ChunkWriter Header() { return ChunkWriter().U16(0).U16(1).U32(1); }

    /// Two rooms, and one of everything else.
    static ChunkWriter WriteFullGroup()
    {
        CellGroupWriter lab("lab");
        // The reference is used again after the vault has been added, so it relies on AddCell not
        // moving the cells it has already handed out.
        CellSpec& hall = lab.AddCell("hall", RoomBox(0)).SetFog(ColorBlue, 1, 2);
        Connect(hall, lab.AddCell("vault", RoomBox(1)));
        ModelSpec model = MakeCube(ColorRed);
        model.joints = {{}};
        model.collision = CollisionShape().AddFloor({0, 0, 0}, {9, 9, 0});
        const int32_t cube = lab.AddModel(model);
        hall.animations = {AnimAttrSpec::FlipBook(lab.AddInstance(hall, {"cube", cube}), 0, 1)};
        lab.AddMarker(hall, {"mark", cube, lab.AddReel(ReelWriter(2))});
        lab.AddLight(MakeSpotLight(EyeIn(0), kAxisX, ColorWhite, 100, 30));
        lab.AddCamera({.position = {1, 2, 3}, .near = 0.25f});
        lab.AddOrigin("Spawn", {4, 5, 6}, {7, 8, 9});
        lab.AddSpline(SplineSpec::Through("rail", {{0, 0, 0}, {30, 40, 0}}));
        lab.SetAmbient(ColorRed);
        lab.AddBSP();
        return lab.Payload();
    }
};

TEST_F(CellGroupTest, ReadsAGroupSpelledOutInBytes)
{
    // clang-format off
    const Bytes bytes = {
        0, 0, 1, 0, 1, 0, 0, 0,
        'c', 'e', 'l', 'l', 's', 0, 0, 0, 68, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0,                                   // One cell,
        1, 0, 0, 0, 0, 0, 0, 0,                       // named "hall", with a box
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,           // from the origin
        0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40, 0, 0, 0x40, 0x41,  // to (3, 4, 12),
        'c', 'e', 'l', 'l', 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};  // and nothing in it.
    // clang-format on
    const std::string symbols[] = {"other", "hall"};
    // The cell's name is an index into this list; "other" at 0 shows that index 1 is really
    // followed.
    MemoryInput input(bytes, symbols);
    RefPtr<RefCounted> group = CellManager::Get().Load(input, "lab"_sym);

    ASSERT_TRUE(group);
    EXPECT_EQ(GetCell("hall").GetState(), CellState::Absent);
    EXPECT_EQ(GetCell("hall").GetAmbientColor(), kDefaultAmbientColor);
    EXPECT_EQ(GetCell("hall").MakeFileName(), "levels/lab/lab_hall.bg2");
    // The far corner (3, 4, 12) lies at the root of 9 + 16 + 144, which is 13.
    EXPECT_FLOAT_EQ(CellManager::Get().GetWorldExtent(), 13);
    // An empty payload could not be read as a group, so getting the same pointer shows that the
    // name was looked up first.
    EXPECT_EQ(Read({}).Get(), group.Get()) << "a loaded group is not read again";

    // This was the last reference. The group's cells leave the manager with it and the world
    // shrinks back to nothing.
    group.Reset();
    EXPECT_EQ(CellManager::Get().FindCell("hall"_sym), nullptr);
    EXPECT_EQ(CellManager::Get().GetWorldExtent(), 0);
}

TEST_F(CellGroupTest, MakesAnObjectOfEachRecord)
{
    const RefPtr<CellGroup> lab = Read(WriteFullGroup());
    ASSERT_TRUE(lab);
    // The record says 0.25, and the camera comes out with a near plane of 1.
    EXPECT_EQ(lab->GetCameras()[0]->GetNear(), 1);
    EXPECT_TRUE(Near(lab->GetCameras()[0]->GetPosition(), {1, 2, 3}));
    // The name was written as "Spawn" and is kept in lower case.
    EXPECT_EQ(lab->GetOrigins()[0].name, "spawn");
    EXPECT_TRUE(Near(lab->GetOrigins()[0].extent, {7, 8, 9}));
    // The rail runs from the origin to (30, 40, 0), a 3-4-5 triangle with a length of 50.
    EXPECT_NEAR(SplineManager::Get().FindSpline("rail"_sym)->GetLength(), 50, 0.01f);
    EXPECT_EQ(lab->GetModel(0).model->GetName(), "cube"_sym);

    const MarkerInstance& marker = *lab->GetMarker(0);
    EXPECT_TRUE(marker.HasFlag(MarkerInstance::kStreamedModel));
    EXPECT_TRUE(marker.HasFlag(MarkerInstance::kInCell));
    // The reel is filed under the group's and the marker's name, and must be the very object that
    // the marker holds.
    EXPECT_EQ(AnimManager::Get().GetLookups().findCellGroupReel("lab"_sym, "mark"_sym).Get(),
              marker.GetReels()[0].Get());
}

TEST_F(CellGroupTest, SurvivesDamage)
{
    // Whatever still loads from damaged bytes is also searched and drawn, so that a bad value that
    // got past the reader shows up when it is used.
    const auto use = [](RefCounted& resource) {
        Array<Cell*> cells;
        static_cast<CellGroup&>(resource).FindCellsNear(EyeIn(0), cells, 1000);
        for (Cell* cell : cells) {
            cell->Draw(1);
        }
    };
    ExpectLoaderSurvivesDamage(CellManager::Get(), WriteFullGroup(), use, Truncation::MayLoad);
}

TEST_F(CellGroupTest, WaitsForItsDataAndCanBeAbandoned)
{
    const ChunkWriter payload = WriteFullGroup();
    MemoryInput input(payload);
    // With 100 bytes there the context must report that it is blocked, and must not wait on the
    // input.
    input.SetArrived(100);
    LoaderContextPtr context = CellManager::Get().CreateContext(input, "lab"_sym);
    EXPECT_EQ(context->Update(), LoadStatus::Blocked);
    EXPECT_FALSE(input.HasWaited());

    input.SetArrived(payload.GetSize());
    // The group can be found before its context is done. Stopping at that moment abandons a load
    // that has already made cells and a spline. If the load finished first, the assertion would
    // end the loop.
    while (!CellManager::Get().FindGroup("lab"_sym)) {
        ASSERT_EQ(context->Update(), LoadStatus::Working);
    }
    // Destroying the context must take the half-made group out of the manager, along with what it
    // had registered elsewhere.
    context.reset();
    EXPECT_TRUE(CellManager::Get().GetCells().empty());
    EXPECT_EQ(SplineManager::Get().GetCount(), 0);
}

TEST_F(CellGroupTest, ReadsItsOriginsAndOtherSmallRecordsAtOnce)
{
    // Far more than a slice of one record each would let through.
    constexpr int kMany = 3000;
    const auto countSteps = [](int origins) {
        // The count is part of the name, so the two runs load different groups.
        CellGroupWriter lab("lab" + std::to_string(origins));
        lab.AddCell("hall", RoomBox(0));
        for (int i = 0; i < origins; ++i) {
            lab.AddOrigin("spot" + std::to_string(i), {float(i), 0, 0});
        }
        MemoryInput input(lab.Payload());
        const LoaderContextPtr context =
            CellManager::Get().CreateContext(input, Symbol(lab.GetName().c_str()));
        // Starts at 1 because the Update that returns Done ends the loop without being counted.
        int steps = 1;
        while (context->Update() != LoadStatus::Done) {
            ++steps;
        }
        return steps;
    };
    // The number of updates must not grow with the number of origins.
    EXPECT_EQ(countSteps(kMany), countSteps(1));
}

TEST_F(CellGroupTest, SkipsAnotherFormatWithoutCallingItDamaged)
{
    MemoryInput input(ChunkWriter().U16(0).U16(2).U32(1));
    // Null without a failure on the input tells a format that is not handled from data that is
    // broken.
    EXPECT_EQ(CellManager::Get().CreateContext(input, "lab"_sym), nullptr);
    EXPECT_FALSE(input.HasFailed());
}

TEST_F(CellGroupTest, SkipsUnknownChunksAndWhatFollowsARecordOfAnUnknownVersion)
{
    const auto writeCamera = [](ChunkWriter& out) { out.U32(0).Zeros(10 * sizeof(float)); };
    ChunkWriter out = Header();
    out.BeginChunk("cellolgt").Text("odd").U8(1).EndChunk();
    for (const char* tag : {"cellanim", "cellinst", "cellight", "cellmark", "cellorgn"}) {
        // One record of version 99 with 80 bytes after it. Its length cannot be known, so the rest
        // of the chunk is passed over and the next chunk is still read.
        out.BeginChunk(tag).U32(1).U32(99).Zeros(80).EndChunk();
    }
    // The chunk announces three cameras. The first is good, and the second has version 1, where
    // reading stops, so one camera remains although well-formed bytes follow.
    writeCamera(out.BeginChunk("cellcams").U32(3));
    writeCamera(out.U32(1));
    out.EndChunk();

    const RefPtr<CellGroup> lab = Read(out);
    ASSERT_TRUE(lab);
    EXPECT_EQ(lab->GetCameras().GetCount(), 1u);
    EXPECT_TRUE(lab->GetInstances().IsEmpty() && lab->GetLights().IsEmpty() &&
                lab->GetMarkers().IsEmpty() && lab->GetOrigins().IsEmpty() && !lab->GetReel(0));
}

TEST_F(CellGroupTest, DataThatTheGroupDoesWithoutIsTold)
{
    constexpr uint32_t kUnknownTreeVersion = 2;
    constexpr int32_t kPastTheModels = 3;
    constexpr uint32_t kInstanceVersion = 1;
    // The group's header takes 8 bytes, and its first chunk's 16 more. An instance's model index
    // follows the count, the record's version and its name: it lies at 36.
    ChunkWriter strayInstance = Header();
    strayInstance.BeginChunk("cellinst").U32(1).U32(kInstanceVersion);
    strayInstance.U32(strayInstance.AddSymbol("stray")).U32(kPastTheModels);
    strayInstance.Vector3(g_vecZero).Vector3(g_vecZero).EndChunk();
    // Each message ends with the offset it concerns. The unknown chunk is named by its start at 8,
    // and the tree by its contents at 8 + 16 = 24.
    const struct {
        ChunkWriter payload;
        const char* told;
    } cases[] = {
        {Header().BeginChunk("cellolgt").U8(1).EndChunk(),
         "a chunk of a kind that no cell group holds, which is skipped at 8"},
        {Header().BeginChunk("cellbsp").U32(kUnknownTreeVersion).EndChunk(),
         "a damaged tree of cells, which the group does without at 24"},
        {strayInstance,
         "an instance of a model index past the group's models, which is left out at 36"},
        {WriteFullGroup(), nullptr},
    };
    for (const auto& [payload, told] : cases) {
        MemoryInput input(payload);
        DamageRecord damage;
        input.SetDamageListener(&damage);
        // Released at the end of each round; otherwise the next payload would be answered with the
        // group that is already loaded.
        const RefPtr<RefCounted> lab = CellManager::Get().Load(input, "lab"_sym);
        EXPECT_TRUE(lab) << told;
        if (told) {
            // Exactly one message is expected, so damage must not be told twice.
            EXPECT_THAT(damage.told, testing::ElementsAre(told));
        } else {
            EXPECT_THAT(damage.told, testing::IsEmpty());
        }
    }
}

TEST_F(CellGroupTest, FilesInstancesByNameAndMakesThemSolid)
{
    ModelSpec solid{.collision = CollisionShape().AddFloor({0, 0, 0}, {9, 9, 0})};
    // Held for the whole test, so that the instance that asks for a model by name finds it loaded.
    const RefPtr<Model> named = LoadModel("slab", solid);
    CellGroupWriter writer("lab");
    CellSpec& hall = writer.AddCell("hall", RoomBox(0));
    writer.AddInstance(hall, {"rock", writer.AddModel(solid), {5, 6, 7}});
    // Set after the first model was added, so just the second one carries it. That model has the
    // same floor, but its instance must not become solid.
    solid.attributes.Name("SignalVolume", "alarm");
    writer.AddInstance(hall, {"rock", writer.AddModel(solid)});
    // Neither of the two "lost" instances has a model: one index is out of range and one name is
    // not loaded.
    writer.AddInstance(hall, {"lost", 7});
    writer.AddInstance(hall, {.name = "lost", .modelName = "missing"});
    // Gives both an index and a name. The name wins, whatever its case, so the instance gets the
    // slab, is solid and reports the index -1.
    writer.AddInstance(hall, {.name = "borrowed", .model = 1, .modelName = "Slab"});
    // Indices that match no instance are ignored when the cell gathers its own.
    hall.instances.insert(hall.instances.end(), {-1, 99});

    const RefPtr<CellGroup> lab = LoadGroup(writer);
    // The second "rock" gets a suffix to keep names apart. The lost ones are missing from the
    // cell, but keep their places in the group's list of five, which is why "borrowed" is at 4.
    EXPECT_EQ(NamesOf(GetCell("hall").GetInstances()), "rock rock|1 borrowed");
    EXPECT_EQ(lab->GetInstances().GetCount(), 5u);
    EXPECT_EQ(lab->GetInstance(4)->GetModel(), named.Get());
    EXPECT_EQ(lab->GetInstance(4)->GetModelIndex(), -1);

    const auto isSolid = [&](const char* name) {
        TerrainInstance* instance = lab->FindInstances(Symbol(name)).front();
        // The way back from the collision owner to its instance must hold for those that are not
        // solid as well.
        EXPECT_EQ(CollideableToTerrain(&instance->GetCollisionOwner()), instance);
        return instance->GetCollisionOwner().GetFirstCollideable() != nullptr;
    };
    EXPECT_TRUE(isSolid("rock"));
    EXPECT_TRUE(isSolid("borrowed"));
    EXPECT_FALSE(isSolid("rock|1"));
}

TEST_F(CellGroupTest, CellsTakeTheirAttributesAndTheLightsThatReachThem)
{
    ThreeRooms writer;
    writer.SetAmbient(ColorYellow);
    writer.hall.SetAmbient(ColorBlue).SetFog(ColorRed, 10, 20, 5);
    // Neither attribute has an effect here: the ambient colour stays that of the group, and the
    // far clip stays at its default.
    writer.vault.attributes.Bool("ClipEnable", true).Int8s("AmbientColor", {1, 2, 3});
    writer.AddLight(MakeOmniLight(EyeIn(0), ColorWhite, 300));
    // Too high above the rooms to reach any of them, so no cell may list it.
    writer.AddLight(MakeOmniLight({0, 0, 9000}, ColorWhite, 300));
    writer.AddLight(MakeDirectedLight(-kAxisZ, ColorWhite));
    const RefPtr<CellGroup> lab = LoadGroup(writer);

    const Cell& hall = GetCell("hall");
    EXPECT_EQ(hall.GetAmbientColor(), ColorBlue);
    EXPECT_TRUE(hall.GetFog().enabled && hall.GetFog().red == 1 && hall.GetFog().far == 20);
    EXPECT_EQ(hall.GetFogSpeeds().near, 5);
    // Near was given a speed and the colour was not, so the colour changes at once.
    EXPECT_EQ(hall.GetFogSpeeds().colour, FogSpeeds::kImmediate);
    EXPECT_EQ(GetCell("vault").GetAmbientColor(), ColorYellow);
    EXPECT_EQ(GetCell("vault").GetClipFar(), Cell::kDefaultClipFar);

    // The omni light in the hall reaches the vault but not the cellar. The directed light reaches
    // both.
    EXPECT_EQ(GetCell("vault").GetLights().GetCount(), 2u);
    EXPECT_EQ(GetCell("cellar").GetLights().GetCount(), 1u);
}

TEST_F(CellGroupTest, PortalsFollowTheCellsOfOtherGroupsAsTheyComeAndGo)
{
    CellGroupWriter east("east"), west("west"), twin("twin");
    CellSpec& hall = west.AddCell("hall", RoomBox(0));
    CellSpec& vault = east.AddCell("vault", RoomBox(1));
    // Put in ahead of the connection, so that the way back to the hall is not the vault's first
    // portal.
    vault.portals.push_back({.to = "nowhere"});
    Connect(hall, vault, {.name = "gate"});
    twin.AddCell("vault", RoomBox(5));
    CellManager& cells = CellManager::Get();

    const RefPtr<CellGroup> westGroup = LoadGroup(west);
    // Points into the western group, which stays loaded throughout, so the pointer holds over both
    // rounds.
    const Portal* gate = cells.FindPortal("hall"_sym, "gate"_sym);
    const CellRef ref("vault"_sym);
    // The second round begins after the eastern group has gone, and checks that the portal and the
    // reference were cleared and can be joined again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(gate->GetDestination(), nullptr);
        EXPECT_EQ(ref.Get(), nullptr);
        const RefPtr<CellGroup> eastGroup = LoadGroup(east);
        LoadGroup(twin);  // Its cell of a taken name comes and goes unnoticed.
        EXPECT_EQ(gate->GetDestination(), eastGroup->GetCell(0));
        EXPECT_EQ(ref.Get(), eastGroup->GetCell(0));
        EXPECT_EQ(cells.FindPortalTo("vault"_sym, "hall"_sym)->GetDestination(), &GetCell("hall"));
        EXPECT_EQ(cells.FindPortal("vault"_sym, "gate"_sym), nullptr) << "its first has no name";
    }
}

TEST_F(CellGroupTest, FindsTheSameCellsWithAndWithoutABSP)
{
    ThreeRooms writer;
    writer.AddCell("loft", Box3{{300, -100, 256}, {700, 100, 400}});
    writer.AddCell("boxless", std::nullopt);
    // The writer and the random sequence are the same in both passes; the tree is the one
    // difference.
    for (const bool hasBSP : {false, true}) {
        if (hasBSP) {
            writer.AddBSP();
        }
        const RefPtr<CellGroup> lab = LoadGroup(writer);
        ASSERT_EQ(lab->GetBSP() != nullptr, hasBSP);
        // A ball of radius 5 at x = -5 ends exactly at x = 0. Touching a cell is not enough to be
        // near it.
        EXPECT_EQ(NamesOf(CellManager::Get().FindCellsNear({-5, 0, 9}, GetMainRenderWorld(), 5)),
                  "");
        // Without a render world no cell is found, even from the middle of a room.
        EXPECT_EQ(NamesOf(CellManager::Get().FindCellsNear(EyeIn(0), nullptr, 5)), "");

        std::minstd_rand random;
        // Takes a remainder instead of a standard distribution, whose results may differ between
        // libraries. The upper bound is left out.
        const auto pick = [&](int low, int high) {
            return float(low + int(random() % (high - low)));
        };
        for (int i = 0; i < 300; ++i) {
            const Vec4 centre{pick(-100, 1700), pick(-300, 300), pick(-50, 450)};
            const float radius = pick(1, 200);
            // Nearness is judged by the cube around the centre, not by the ball, so both searches
            // must agree with the same plain test of boxes.
            const Box3 box{centre - g_vecOne * radius, centre + g_vecOne * radius};
            Array<Cell*> expected, near, inBox;
            for (Cell* cell : lab->GetCells()) {
                if (cell->GetBounds().Meets(box)) {
                    expected.PushBack(cell);
                }
            }
            lab->FindCellsNear(centre, near, radius);
            lab->FindCellsInBox(box, inBox);
            // The names are compared as one string, so the order must match that of the group's
            // cells too.
            ASSERT_EQ(NamesOf(near), NamesOf(expected)) << centre << radius;
            ASSERT_EQ(NamesOf(inBox), NamesOf(expected)) << centre << radius;
        }
    }
}

TEST_F(CellGroupTest, DoesWithoutABSPThatCannotBeRead)
{
    // A tree with one node, which splits space at x = 5, and its first child. The second child is
    // missing unless a case appends it.
    const auto tree = [](uint32_t version, int32_t depth, int16_t leaf, uint8_t kind = 0) {
        ChunkWriter out = Header();
        out.BeginChunk("cellbsp").U32(version).U32(0).S32(depth).U8(1).Floats({1, 0, 0, 5});
        return out.U8(kind).S16(leaf);
    };
    // Null marks the version that is passed over in silence. A depth of 1 is too little for a node
    // with leaves below it, and leaf 128 is refused where 127 is accepted further down.
    const struct {
        ChunkWriter payload;
        const char* message;
    } cases[] = {
        {tree(0, 2, 0), nullptr},
        {tree(2, 2, 0), "CellBSP: Unrecognized chunk format\n"},
        {tree(1, 1, 0), "CellBSP: Depth on load exceeded maximum expected.\n"},
        {tree(1, 2, 0), "CellBSP: Unexpected end of chunk\n"},
        {tree(1, 2, 0, 7), "CellBSP: Encountered invalid node type\n"},
        {tree(1, 2, 0).U8(0), "CellBSP: Error reading chunk\n"},
        {tree(1, 2, 128).U8(0).S16(0), "CellBSP: Error reading chunk\n"},
    };
    // Taken by value, because closing the chunk changes the writer and the table is const.
    for (auto [payload, message] : cases) {
        const host::ConsoleCapture console;
        const RefPtr<CellGroup> lab = Read(payload.EndChunk());
        ASSERT_TRUE(lab);
        EXPECT_EQ(lab->GetBSP(), nullptr);
        // With no message expected, the console must not mention CellBSP at all.
        EXPECT_EQ(console.Contains(message ? message : "CellBSP"), message != nullptr)
            << console.GetText();
    }

    // The side beyond x = 5 holds cell 127, and -1 marks the other side as empty.
    const RefPtr<CellGroup> lab = Read(tree(1, 2, 127).U8(0).S16(-1).EndChunk());
    EXPECT_EQ(lab->GetBSP()->GetStats().leafCount, 2);
    EXPECT_EQ(lab->GetBSP()->GetStats().depth, 2);
    CellMask touching, crossing;
    // From x = 3 a radius of 2 just touches the plane at 5 and stays on the empty side; 2.5
    // crosses it.
    lab->GetBSP()->FindCell({3, 0, 0}, 2, touching);
    lab->GetBSP()->FindCell({3, 0, 0}, 2.5f, crossing);
    EXPECT_TRUE(touching.none() && crossing[127]);
}

TEST_F(CellGroupTest, RoutesLeadThroughTheNearestPortals)
{
    // Two rooms side by side with no door between them, and a corridor along both.
    CellGroupWriter writer("lab");
    CellSpec& corridor = writer.AddCell("corridor", Box3{{0, 256, 0}, {1024, 400, 256}});
    CellSpec& hall = writer.AddCell("hall", RoomBox(0));
    // A second door, 200 off to one side, which the shortest route must pass by.
    Connect(hall, corridor, {.width = 2, .height = 2, .offset = -200});
    Connect(hall, corridor, {.width = 2, .height = 2});
    Connect(writer.AddCell("vault", RoomBox(1)), corridor, {.width = 2, .height = 2});
    writer.AddCell("sealed", RoomBox(2));
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    const RenderWorld* world = GetMainRenderWorld();
    const Vec4 from{256, 0, 1}, to{768, 0, 1}, sealed{1256, 0, 1};

    CellRoute route;
    ASSERT_TRUE(FindCellRoute(route, world, from, to));
    // Up to the corridor, along it and down again makes 1024. The four points are the two ends and
    // the two doors.
    EXPECT_NEAR(route.length, 256 + 512 + 256, 8);
    ASSERT_EQ(route.points.GetCount(), 4u);
    EXPECT_TRUE(Near(route.points[1], {256, 256, 1}, 2));
    EXPECT_TRUE(Near(route.points[3], to));

    // A limit below 1024 rejects the same route.
    EXPECT_FALSE(FindCellRoute(route, world, from, to, 900));
    EXPECT_FALSE(FindCellRoute(route, world, from, sealed));
    ASSERT_TRUE(FindCellRoute(route, world, from, {256, 0, 901}));
    EXPECT_FLOAT_EQ(route.length, 900) << "straight to a point outside the cells";

    const auto sound = CreateSoundPathDistance();
    sound->Measure(from, to);
    EXPECT_NEAR(sound->GetDistance(), 1024, 8);
    sound->Measure(from, sealed);
    // Where no route exists the sound takes the straight line, 1256 - 256 = 1000.
    EXPECT_FLOAT_EQ(sound->GetDistance(), 1000);
}

TEST_F(CellGroupTest, TablesListLightsPortalsAndTerrain)
{
    // Walks a table from its first row to its last and joins the chosen columns. On the way it
    // checks that the kinds of a row's values match the declared columns.
    const auto list = [](const std::unique_ptr<DebugTable>& table,
                         std::initializer_list<int> shown) {
        Array<DebugColumn> columns;
        table->GetColumns(columns);
        std::string text;
        for (bool more = table->First(); more; more = table->Next()) {
            Array<DebugValue> row;
            table->GetRow(row);
            EXPECT_TRUE(
                std::ranges::equal(row, columns, {}, &DebugValue::GetKind, &DebugColumn::kind));
            for (const int column : shown) {
                text += std::string(row[column].ToString().View()) + ' ';
            }
        }
        return text;
    };
    const CellManager& cells = CellManager::Get();
    EXPECT_EQ(list(MakeLightTable(cells.GetCellGroups()), {0}), "");

    CellGroupWriter writer("lab");
    CellSpec& hall = writer.AddRoom("hall", RoomBox(0));
    hall.portals = {{.to = "yard"}};
    // Model 9 does not exist, so this instance adds no row to the terrain table.
    writer.AddInstance(hall, {"lost", 9});
    writer.AddInstance(hall, {"copy", 0});
    writer.AddLight(MakeDirectedLight(kAxisX, ColorRed));
    writer.AddLight(MakeOmniLight({}, ColorRed, 1));
    // The group with nothing in it comes first, so the tables have to step over it to reach their
    // first row.
    const RefPtr<CellGroup> groups[] = {LoadGroup(CellGroupWriter("bare")), LoadGroup(writer)};

    EXPECT_EQ(list(MakeLightTable(cells.GetCellGroups()), {0}), "Directed Omni ");
    // No cell called "yard" is loaded, yet the portal is still listed with the name it leads to.
    EXPECT_EQ(list(MakePortalTable(cells.GetCells()), {0, 3, 4}), "??? hall yard ");
    EXPECT_EQ(list(MakeTerrainTable(cells.GetCellGroups()), {0}), "hall hall ");
}

}  // namespace
}  // namespace qelScene
