/*
 * Sets up the world that the cinematic tests share and gives them short ways to load, play and
 * advance a scene. The constructor starts the manager, registers the "note" command and adds a
 * puppet, a scripted guard, an effect and a hat. Cinematics and players are kept in m_held, so the
 * references handed out by Load, MakePlayer and Play stay valid until the fixture is torn down.
 * Commands and listeners write into one static text through Note.
 */
#include "tests/engine/cinematic/CinematicTest.h"

namespace support {

void CinematicTest::NoteCommand::Execute(const CommandCue& cue) const
{
    // The mode is the index, so the entries must stay in the order of CommandMode. A command that
    // runs normally adds nothing to its text.
    constexpr const char* kModes[] = {"", "(skipped)", "(stopped)"};
    Note(std::string(m_text.GetText()) + kModes[static_cast<int>(cue.mode)]);
}

CinematicTest::CinematicTest()
{
    SetMainView(&view);
    // The manager must exist before a command can be registered with it, and "note" must be
    // registered before a scene that uses it is loaded.
    CinematicManager::Start();
    Manager().AddCommandFactory<NoteCommand>("note"_sym, CommandKind::Global);

    AddPuppet();
    // The guard's script class has to be in its package before world.Load.
    AddGuard();
    world.Load();
    effects.AddEffect("sparks");
    const ModelPart hat{.mesh = Mesh::Sphere(4), .colour = {0, 1, 0, 1}};
    stage.AddModel("hat", {ModelWriter(ModelType::Rigid, ModelFlag::kUnlit).Add(hat)});
}

CinematicTest::~CinematicTest()
{
    // The callback goes first, since stopping can still cause notes and its captures may be locals
    // of a test that has ended. Cinematics and players are then released while the manager is
    // still there.
    onNote = nullptr;
    Scheduler::Get().StopAll();
    m_held.clear();
    CinematicManager::Stop();
    // The text is static and outlives the fixture. Swapping it with a temporary also gives its
    // memory back.
    std::string().swap(s_notes);
}

void CinematicTest::AddPuppet()
{
    // Each reel ramps one axis of one joint, so a test can tell from the pose which one plays.
    // "idle" has a distance of 0 and does not move.
    const auto addReel = [&](const char* name, ChannelKey key, float distance) {
        stage.Anim().LoadReel(name, ReelWriter(31).Ramp(key, 0, distance));
    };
    addReel("idle", TranslationKey(kHand, kZ), 0);
    addReel("lift", TranslationKey(kHand, kZ), 10);
    addReel("reach", TranslationKey(kHand, kY), 10);
    addReel("talk", TranslationKey(kJaw, kZ), 10);

    // Every joint up to the jaw starts at -1, and only the jaw gets a weight, so "lipsync" leaves
    // the others alone. The list needs kJaw + 1 entries for the jaw's index to exist.
    MaskSpec mouth{.defaultValue = -1, .values = std::vector<int8_t>(kJaw + 1, -1)};
    mouth.values[kJaw] = 10;
    stage.Anim().LoadDef(
        "puppet",
        {.states = {Playing("idle", {"idle"}), Playing("lift", {"lift"}),
                    Playing("reach", {"reach"}), Playing("blink", {.reel = "lift", .out = 0}),
                    Playing("lipsync", {.reel = "talk", .mask = mouth})}});

    const std::vector<JointSpec> joints = {
        {0}, {kHand, 0, kHandPivot}, {kJaw, 0}, {kNeck, 0, {0, 0, 10}}, {kHead, 3, {0, 0, 15}}};
    stage.AddModel("puppet", {.render = MakeCube(), .joints = joints});
    stage.AddClass("puppet", {.parts = {{"puppet"}}, .requiredReels = {"idle"}});
}

void CinematicTest::AddGuard()
{
    AsmClass& guard = world.Package("creatures").Class("guard", "creaturescript");
    // Links and unlinks are counted, but only the latest event is kept: each call overwrites the
    // number and the flag.
    guard.Member("links", kInt).Member("unlinks", kInt);
    guard.Member("event", kInt).Member("skipped", kBool);
    guard.Event("oncinematiclink").Increment("links");
    guard.Event("oncinematicunlink").Increment("unlinks");
    // clang-format off
    guard.Event("oncinematicevent", {{"number", kInt}, {"skipping", kBool}})
        .Get("number").Set("event")
        .Get("skipping").Set("skipped");
    // clang-format on
    stage.AddClass("guard", {.scriptClass = "guard", .spheres = {{.radius = 10}}});
}

CinematicData& CinematicTest::Load(const CinematicWriter& cinematic)
{
    MemoryInput input(cinematic.Payload());
    // m_held only grows during a test, so the name is new each time. Players take entries too:
    // after one Play the next scene is "scene2".
    const std::string name = "scene" + std::to_string(m_held.size());
    RefCounted* loaded = m_held.emplace_back(Manager().Load(input, Symbol(name.c_str())));
    assert(loaded);
    return static_cast<CinematicData&>(*loaded);
}

CinematicPlayer& CinematicTest::MakePlayer(CinematicData& data)
{
    const auto player = MakeRef<CinematicPlayer>(AllocKind::Cinematic, data);
    m_held.emplace_back(player);
    return *player;
}

// A refused start fails the test here but still returns the player.
CinematicPlayer& CinematicTest::Play(CinematicData& data)
{
    CinematicPlayer& player = MakePlayer(data);
    EXPECT_TRUE(player.Start());
    return player;
}

Creature& CinematicTest::Spawn(const char* name, const Vec4& position, const char* className)
{
    return stage.Birth(className, {.position = AsPoint(position), .name = name});
}

// The track must exist, since the result is dereferenced unchecked. The same goes for the double
// below, which is there only once it has been spawned.
ActorTrack& CinematicTest::GetActor(const CinematicPlayer& player, const char* name)
{
    return *player.GetData().FindActorTrack(Symbol(name));
}

Creature& CinematicTest::GetDouble(const CinematicPlayer& player, const char* name)
{
    return *GetActor(player, name).GetDouble();
}

void CinematicTest::Run(float seconds)
{
    // Time advances in whole frames, so a duration between two steps is rounded up. Sounds are
    // updated after every frame, which lets queued ones take their turn.
    for (float time = 0; time < seconds; time += kStep) {
        SceneFixture::RunFrames(1, kStep);
        SoundManager::Get().Update();
    }
}

void CinematicTest::Note(const std::string& text)
{
    // The text is added before the callback runs, so notes that the callback causes, for example
    // by stopping the player, come after it.
    s_notes += (s_notes.empty() ? "" : " ") + text;
    if (onNote) {
        onNote(text);
    }
}

}  // namespace support
