/*
 * Drives the cell scheduler by hand, a frame at a time, and checks which cells end up resident, in
 * which order, and which models then have render data. Tests shape the rooms of the writer, load
 * them as a group and state wishes through visibility, linked cells or requests; StepFrame turns
 * these into work and StepUntilIdle names the outcome. Some tests call Stream on a single cell
 * instead, to turn a load or dump round at a chosen step. The last two use the terrain registry
 * without a group: it parks render data until a model acquires them.
 */
#include "render/pixmap/Pixmap.h"
#include "tests/engine/world/cells/TestLevel.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"
#include "world/cells/CellScheduler.h"
#include "world/cells/loading/TerrainModelRegistry.h"
#include "world/models/VMOManager.h"

#include <random>

namespace qelScene {
namespace {

using namespace support;

// The scheduler is one global object, made anew for each test so that no wish carries over.
// CellFixture, as a base, is set up before Create and torn down after Destroy.
struct CellStreamingTest : testing::Test, CellFixture {
    CellStreamingTest()
    {
        CellScheduler::Create();
        CellScheduler::Get().Enable();
    }
    ~CellStreamingTest() override { CellScheduler::Destroy(); }

    /// As the predictor does it. False when there was nothing to do.
    static bool StepFrame(Ticks budget = MicrosecondsToTicks(3000))
    {
        CellScheduler& scheduler = CellScheduler::Get();
        scheduler.SetBudget(budget);
        scheduler.PruneResident();
        scheduler.BuildWantedList();
        // IssueRequest runs only if FollowRequest returns true, so nothing new is issued while an
        // earlier request is still being followed. The frame counts as idle only when both return
        // true.
        const bool idle = scheduler.FollowRequest() && scheduler.IssueRequest();
        RunFrame();
        return !idle;
    }

    /// Returns the resident cells.
    static std::string StepUntilIdle()
    {
        for (int frames = 0; StepFrame(); ++frames) {
            // Wishes that never settle would loop for ever. After 1001 busy frames this text fails
            // the caller's comparison instead.
            if (frames == 1000) {
                return "never idle";
            }
        }
        return NamesOf(CellScheduler::Get().GetResidentCells());
    }

    static void StandIn(int room)
    {
        // Two calls of SetVisibleCellsAt in a row can leave the earlier room wanted as well, as
        // the end of RequestsOfScriptsHoldOverVisibility expects. Clearing first leaves just the
        // new room.
        CellScheduler::Get().SetVisibleCells(nullptr);
        CellScheduler::Get().SetVisibleCellsAt(EyeIn(room));
    }

    static void Link(const char* from, const char* to, int32_t priority)
    {
        GetCell(from).GetLinkedCells().PushBack(
            {.cell = CellRef(Symbol(to)), .priority = priority});
    }

    static bool HasRenderData(const CellGroup& group, int model)
    {
        return group.GetModel(model).model->GetRenderModel() != nullptr;
    }

    /// The rooms have the models 0 to 2. Model 3, with a texture, stands in the first two.
    static void AddSharedCube(ThreeRooms& lab)
    {
        lab.AddTexture("planks", TextureWriter(Image(64, 64)));
        const int32_t cube = lab.AddModel(MakeCube(ColorWhite, 16, "planks"));
        lab.AddInstance(lab.hall, {"left", cube});
        // The same instance is listed in both rooms: "between" is one placement with two cells,
        // whereas "left" and "right" have one cell each.
        lab.vault.instances.push_back(lab.AddInstance(lab.hall, {"between", cube}));
        lab.AddInstance(lab.vault, {"right", cube});
    }

    CellScheduler& Cells() { return CellScheduler::Get(); }
    ThreeRooms writer;
};

TEST_F(CellStreamingTest, LoadsByPriorityAndDumpsBeforeItLoads)
{
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    // A lower number loads sooner: the cellar with 2 comes before the vault with 5. The link to
    // "unknown", a cell that does not exist, has to be passed over without holding up the rest.
    Link("hall", "vault", 5);
    Link("hall", "unknown", 1);
    Link("hall", "cellar", 2);
    StandIn(0);
    EXPECT_EQ(StepUntilIdle(), "hall cellar vault");

    GetCell("hall").GetLinkedCells().Clear();
    EXPECT_EQ(StepUntilIdle(), "hall");
    StandIn(1);
    // With a budget of zero the hall is marked for dumping but keeps its data, and the vault must
    // stay absent for as long as that dump is unfinished.
    StepFrame(0);
    StepFrame(0);
    EXPECT_EQ(GetCell("hall").GetState(), CellState::Dumping);
    EXPECT_TRUE(HasRenderData(*lab, 0)) << "nothing happens without a budget";
    EXPECT_EQ(GetCell("vault").GetState(), CellState::Absent);
    EXPECT_EQ(StepUntilIdle(), "vault");
    EXPECT_TRUE(!HasRenderData(*lab, 0) && HasRenderData(*lab, 1));
}

TEST_F(CellStreamingTest, RequestsOfScriptsHoldOverVisibility)
{
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    Look(EyeIn(0));
    Cells().AddRequest("vault"_sym, CellRequestKind::Load);
    Cells().AddRequest("cellar"_sym, CellRequestKind::Load);
    // The latest request comes first, and the hall, wanted only because it is visible, comes after
    // both.
    EXPECT_EQ(StepUntilIdle(), "cellar vault hall");

    // A dump request beats visibility: the hall goes although the eye still stands in it.
    Cells().AddRequest("hall"_sym, CellRequestKind::Dump);
    Cells().RemoveRequest("cellar"_sym);
    EXPECT_EQ(StepUntilIdle(), "vault");

    Cells().ClearRequests();
    // The cellar, seen by the first of these calls, stays wanted after the second but ranks behind
    // the vault.
    Cells().SetVisibleCellsAt(EyeIn(2));
    Cells().SetVisibleCellsAt(EyeIn(1));
    EXPECT_EQ(StepUntilIdle(), "vault cellar");
}

TEST_F(CellStreamingTest, AModelKeepsItsRenderDataUntilItsLastPlacementIsInactive)
{
    AddSharedCube(writer);
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    MakeResident(GetCell("hall"));
    // Taken before the vault loads, so the comparison below shows both that the vault's load did
    // not replace the render model and that the hall's dump did not release it.
    const RenderModel* cube = lab->GetModel(3).model->GetRenderModel();
    MakeResident(GetCell("vault"));
    MakeAbsent(GetCell("hall"));

    EXPECT_EQ(lab->GetModel(3).model->GetRenderModel(), cube);
    EXPECT_EQ(lab->FindInstances("left"_sym)[0]->GetRenderObject(), nullptr);
    EXPECT_NE(lab->FindInstances("between"_sym)[0]->GetRenderObject(), nullptr);
    // A weak pointer watches the texture without keeping it alive, so it turns null once the last
    // real owner lets go.
    const WeakPtr<Pixmap> planks = lab->GetModel(3).model->GetTextures()[0];
    EXPECT_TRUE(planks);

    MakeAbsent(GetCell("vault"));
    EXPECT_FALSE(HasRenderData(*lab, 3));
    EXPECT_FALSE(planks);
}

TEST_F(CellStreamingTest, MarkersComeAndGoWithTheirCellButOtherModelsStay)
{
    struct Listener final : ModelListener {
        void OnRenderModelChanged(Model&) override { events += '+'; }
        void OnModelReleased(Model& model) override
        {
            // Listeners must be told while the render model is still there. A notice that came too
            // late would add a question mark and break the comparison with "+-".
            events += model.GetRenderModel() ? '-' : '?';
        }
        std::string events;
    };
    const RefPtr<Model> named = LoadModel("crate", MakeCube(ColorWhite));
    writer.AddMarker(writer.hall, {"door", writer.AddModel(MakeCube(ColorWhite))});
    // The rooms take the models 0 to 2, so "door" gets 3 and this one 4. Added with false, model 4
    // must keep its render data when the hall is dumped.
    writer.AddMarker(writer.hall, {"lift", writer.AddModel(MakeCube(ColorWhite), false)});
    writer.AddMarker(writer.hall, {"spot"});
    writer.AddInstance(writer.hall, {.name = "crate", .modelName = "crate"});
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    const auto listener = MakeRef<Listener>(AllocKind::Misc);
    lab->GetMarker(0)->GetModel()->AddListener(listener);

    MakeResident(GetCell("hall"));
    MakeAbsent(GetCell("hall"));
    EXPECT_EQ(listener->events, "+-");
    EXPECT_TRUE(HasRenderData(*lab, 4));
    EXPECT_NE(named->GetRenderModel(), nullptr);
}

TEST_F(CellStreamingTest, ALoadCanBeTurnedRoundAtAnyStepAndBackAgain)
{
    AddSharedCube(writer);
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    Cell& hall = GetCell("hall");
    // Each round stops the load one step later than the round before, once to dump it and once to
    // dump and load again. The loop ends when the load completes within the given steps.
    for (int steps = 0;; ++steps) {
        for (const bool loadAgain : {false, true}) {
            SCOPED_TRACE(testing::Message() << steps << " steps, again " << loadAgain);
            hall.RequestLoad();
            for (int i = 0; i < steps; ++i) {
                hall.Stream();
            }
            if (hall.GetState() == CellState::Resident) {
                // Guards the test itself: a load that finished in a few steps would leave hardly
                // any point at which to turn it round.
                EXPECT_GT(steps, 10);
                return;
            }
            hall.RequestDump();
            if (loadAgain) {
                hall.RequestLoad();
                // The cell must go back to loading at once, without first finishing the dump.
                EXPECT_EQ(hall.GetState(), CellState::Loading);
            }
            Settle(hall);
            ASSERT_EQ(hall.GetState(), loadAgain ? CellState::Resident : CellState::Absent);
            ASSERT_EQ(HasRenderData(*lab, 0), loadAgain);
            ASSERT_EQ(HasRenderData(*lab, 3), loadAgain);
            // The next round has to start from an absent cell, or its steps would not count from
            // the beginning of a load.
            MakeAbsent(hall);
        }
    }
}

TEST_F(CellStreamingTest, ADumpWaitsUntilTheResourceBeingLoadedLetsGo)
{
    /// Its resources never finish, and let go at the third time of asking.
    struct Holdup final : ResourceLoader {
        struct Context final : ResourceLoaderContext {
            // The flag follows the life of the context: set here and cleared by the destructor, it
            // tells the test whether the cell still holds the unfinished resource.
            explicit Context(Holdup& owner) : owner(owner) { owner.loading = true; }
            ~Context() override { owner.loading = false; }
            LoadStatus Update() override { return LoadStatus::Blocked; }
            RefPtr<RefCounted> Finish() override { return nullptr; }
            // Refuses twice and agrees at the third call. The count also shows whether anyone asks
            // again after that.
            bool Cancel() override { return ++owner.cancels == 3; }
            Holdup& owner;
        };
        Holdup() : ResourceLoader("holdup") {}
        LoaderContextPtr CreateContext(ResourceInput&, const Symbol&) override
        {
            return MakeLoaderContext<Context>(AllocKind::Misc, *this);
        }
        bool loading = false;
        int cancels = 0;
    } holdup;
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    // The type given here matches the name passed to ResourceLoader above, which is how this
    // resource reaches the Holdup loader.
    const BundleWriter bundle = BundleWriter().Add("holdup", "late", ChunkWriter().U32(0));
    OpenArchive(ArchiveWriter().Add("lab_hall", bundle.GetBytes()).GetBytes());
    Cell& hall = GetCell("hall");
    hall.RequestLoad();
    // The second condition ends the loop if the hall gets past loading without ever reaching the
    // resource; the assertion then reports it.
    while (!holdup.loading && hall.GetState() == CellState::Loading) {
        hall.Stream();
    }
    ASSERT_TRUE(holdup.loading);

    hall.RequestDump();
    // Each step asks once more, so two steps bring two refusals and the context must still exist.
    // The third request comes inside Settle.
    hall.Stream();
    hall.Stream();
    EXPECT_TRUE(holdup.loading) << "still busy after two refusals";
    Settle(hall);
    EXPECT_EQ(holdup.cancels, 3);
    EXPECT_FALSE(holdup.loading);
    EXPECT_EQ(hall.GetState(), CellState::Absent);
}

TEST_F(CellStreamingTest, ACellWhoseBundleIsMissingOrDamagedStillBecomesResident)
{
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    // The vault's entry is 100 bytes of the value 7 and the hall has no entry in this archive,
    // which covers both the damaged and the missing bundle.
    OpenArchive(ArchiveWriter().Add("lab_vault", Bytes(100, 7)).GetBytes());
    Link("hall", "vault", 0);
    StandIn(0);
    EXPECT_EQ(StepUntilIdle(), "hall vault");
    // The hall counts as resident yet shows nothing: all pixels keep the default colour.
    EXPECT_EQ(Look(EyeIn(0)).Count({}), kScreenWidth * kScreenHeight);
}

TEST_F(CellStreamingTest, ACellThatOutlivesItsGroupReadsNoMore)
{
    // The group returned by LoadGroup is a temporary, so its reference is gone after this
    // statement and only the cell is still held.
    const RefPtr<Cell> hall = LoadGroup(writer)->GetCell(0);
    MakeResident(*hall);
    EXPECT_EQ(TerrainModelRegistry::Get().FindParked("lab"_sym, 0), nullptr);
}

TEST_F(CellStreamingTest, RandomWishesEndConsistentAndLeaveNothingBehind)
{
    AddSharedCube(writer);
    BundleWriter bundle;
    writer.AddGroupTo(bundle);
    LoadGroup(writer);
    Faults().discDelay = 3;

    ExpectNoLeaks([&] {
        const char* names[] = {"hall", "vault", "cellar"};
        // The default seed gives the same sequence in each run, so a failure can be repeated.
        std::minstd_rand random;
        RefPtr<BigfileResourceList> held = Stream(bundle);
        for (int i = 0; i < 1500; ++i) {
            const Symbol name(names[random() % 3]);
            // Of 200 values, 20 add a request, which is one round in ten, and a single one drops
            // the whole level. The other rounds just run a frame.
            if (const uint32_t choice = random() % 200; choice < 20) {
                Cells().AddRequest(name, CellRequestKind(choice % 2));
            } else if (choice == 20) {
                // Dropping the list must remove the cells at once, even in the middle of a load.
                // The scheduler then runs a frame with no cells before the level returns.
                held.Reset();
                EXPECT_TRUE(CellManager::Get().GetCells().empty());
                StepFrame();
                held = Stream(bundle);
            }
            // Two frames in three get a budget of a single tick, so that work is cut off at many
            // different points.
            StepFrame(random() % 3 ? 1 : MicrosecondsToTicks(500));
        }
        // One definite wish replaces the random ones, so the end state is known whatever came
        // before.
        Cells().ClearRequests();
        Cells().AddRequest("vault"_sym, CellRequestKind::Load);
        EXPECT_EQ(StepUntilIdle(), "vault");
        const CellGroup& lab = *CellManager::Get().FindGroup("lab"_sym);
        // Model 1 is the vault's own and model 3 the cube that also stands there. Models 0 and 2
        // belong to rooms that must be absent.
        for (int model = 0; model < 4; ++model) {
            EXPECT_EQ(HasRenderData(lab, model), model % 2 == 1) << model;
        }

        // The level goes first, the scheduler then drops what it still follows, and the flush
        // frees the released render data before leaks are counted.
        held.Reset();
        StepUntilIdle();
        FlushReleasedRenderData();
    });
}

TEST_F(CellStreamingTest, AnimatedAttributesFollowTheClockAndOutlastADump)
{
    ModelWriter water(ModelType::AnimatedMaterial);
    water.Add({.mesh = Mesh::Box({}, g_vecOne), .textures = {"a", "b", "c"}, .track = 0});
    for (const char* frame : {"a", "b", "c"}) {
        writer.AddTexture(frame, TextureWriter(Image(8, 8)));
    }
    const int32_t pool = writer.AddInstance(writer.hall, {"pool", writer.AddModel({water})});
    // The clock is moved on by one below, so it reads this value when the hall loads. Dividing a
    // speed by it fixes how far the animation has got by then.
    const float start = GetCellTime() + 1;
    // Scrolling comes to 1.25 turns, of which a quarter counts: 4096 / 4 = 1024. The flip book
    // reaches 5.5, so frame 5, and 5 % 3 = 2 picks "c". Track 9 and instance 99 do not exist and
    // must be ignored.
    writer.hall.animations = {
        AnimAttrSpec::Material(pool, 4, 0.5f), AnimAttrSpec::Scroll(pool, 0, 1, 1.25f / start),
        AnimAttrSpec::FlipBook(pool, 0, 5.5f / start), AnimAttrSpec::FlipBook(pool, 9, 1),
        AnimAttrSpec::Scroll(99, 0, 0, 1)};
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    AdvanceCellTime(1);

    // The second round expects the same numbers after a dump, since they follow from the clock and
    // not from the time since loading.
    for (int round = 0; round < 2; ++round) {
        MakeResident(GetCell("hall"));
        Look(EyeIn(0));
        const RenderObject* object = lab->GetInstance(pool)->GetRenderObject();
        const RenderObject::PartState& part = object->GetPartStates()[0];
        EXPECT_NEAR(part.scrollV, 4096 / 4, 1);
        EXPECT_EQ(part.scrollU, 0);
        EXPECT_EQ(part.texture.Get(), PixmapManager::Get().Find("c"_sym)->GetTexture());
        const VMOChannel* channel = VMOManager::Instance().GetChannel(object, 2);
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->loops == -1 && channel->palette == VMOPalette::Rising);

        MakeAbsent(GetCell("hall"));
        EXPECT_EQ(VMOManager::Instance().GetChannel(object, 2), nullptr);
    }
}

TEST_F(CellStreamingTest, TerrainModelsSurviveDamage)
{
    const RefPtr<CellGroup> lab = LoadGroup(writer);
    Model& model = *lab->GetModel(0).model;
    ExpectSurvivesDamage(WriteTerrainModel("lab", 0, MakeSheet()), [&](ResourceInput& input) {
        TerrainModelRegistry& registry = TerrainModelRegistry::Get();
        registry.Load(input, "lab*000"_sym);
        const bool loaded = model.GetRenderModel();
        // Damage may change the index in the data and so reach another model than 0; hence all
        // models are cleared.
        for (const GroupModel& entry : lab->GetModels()) {
            entry.model->ReleaseRenderData();
        }
        // A new registry drops whatever this round parked, so the next damaged input starts from
        // the same state.
        TerrainModelRegistry::Destroy();
        TerrainModelRegistry::Create();
        FlushReleasedRenderData();
        return loaded;
    });
}

TEST(TerrainModelRegistry, ReadsTheDataThatItParksInOneStep)
{
    CellFixture fixture(false);
    MemoryInput input(WriteTerrainModel("lab", 3, *MakeCube(ColorRed).render));
    const LoaderContextPtr context = TerrainModelRegistry::Get().CreateContext(input, kEmptySymbol);
    EXPECT_EQ(context->Update(), LoadStatus::Done);
    // The returned reference is dropped at once. The data are still found below, so the registry
    // holds them by itself.
    EXPECT_NE(context->Finish(), nullptr);
    EXPECT_NE(TerrainModelRegistry::Get().FindParked("lab"_sym, 3), nullptr);
}

TEST(TerrainModelRegistry, ParksDataUntilTheyAreTakenOver)
{
    CellFixture fixture(false);
    TerrainModelRegistry& registry = TerrainModelRegistry::Get();
    const auto park = [&](uint16_t index) {
        MemoryInput input(WriteTerrainModel("lab", index, *MakeCube(ColorRed).render));
        return registry.Load(input, kEmptySymbol);
    };
    const RefPtr<RefCounted> parked = park(7);
    park(1234);
    // Parking the same index twice yields the object already there and no second copy.
    EXPECT_EQ(park(7).Get(), parked.Get());
    // The index is padded to three digits, so 7 becomes 007, while 1234 keeps its four.
    EXPECT_EQ(MakeTerrainInstanceName("lab"_sym, 7), "lab*007"_sym);
    EXPECT_EQ(registry.Find("lab*007"_sym), parked.Get());

    Model model(kEmptySymbol, nullptr);
    EXPECT_FALSE(registry.Acquire(model, "lab"_sym, 8));
    EXPECT_TRUE(registry.Acquire(model, "lab"_sym, 7));
    EXPECT_NE(model.GetRenderModel(), nullptr);
    EXPECT_EQ(registry.Find("lab*007"_sym), nullptr);

    registry.Lock();
    // Under the lock the entry can still be found after it is taken, but not taken twice. Unlock
    // then removes it.
    EXPECT_TRUE(registry.Acquire(model, "lab"_sym, 1234));
    EXPECT_FALSE(registry.Acquire(model, "lab"_sym, 1234));
    EXPECT_NE(registry.Find("lab*1234"_sym), nullptr);
    registry.Unlock();
    EXPECT_EQ(registry.Find("lab*1234"_sym), nullptr);
}

}  // namespace
}  // namespace qelScene
