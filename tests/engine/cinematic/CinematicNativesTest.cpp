/*
 * Drives cinematics the way scripts do, through a declared value and its native functions, and
 * compares the outcome with the player behind it. The fixture loads one cinematic that ends at 1
 * s, and Declare makes a script value that refers to it by name.
 */
#include "natives/cinematic/CinematicNatives.h"

#include "tests/engine/cinematic/CinematicTest.h"

namespace qelNatives {
namespace {

using namespace support;

class CinematicNatives : public CinematicTest {
protected:
    Probe Declare() { return world.Value("cinematic", NativeName(data.GetName().GetText())); }

    // The base constructor has already registered "note" when this member is loaded, which the
    // load depends on.
    CinematicData& data = Load(CinematicWriter().At(0, {"note", "a"}).At(1, {"note", "b"}));
};

TEST_F(CinematicNatives, PlayWaitsForTheRunThatIsUnderWay)
{
    const Probe cinematic = Declare();
    EXPECT_FALSE(cinematic.Call<bool>("isplaying"));
    cinematic.Call("startcinematic");
    Run(0.5f);
    // The run is not restarted. If it were, it would last until 1.5 s and still be playing at the
    // check at 1.25 s, and "a" would be noted twice.
    cinematic.Call("startcinematic");
    cinematic.Call("play");
    Run(0.25f);
    EXPECT_TRUE(cinematic.Call<bool>("isplaying") && cinematic.IsWaiting());
    Run(0.5f);
    EXPECT_FALSE(cinematic.Call<bool>("isplaying") || cinematic.IsWaiting());
    EXPECT_EQ(TakeNotes(), "a b");

    cinematic.Call("play");
    Run(0.25f);
    // The skip also releases the script that waits in play.
    cinematic.Call("skip");
    Run(0.25f);
    EXPECT_FALSE(cinematic.IsWaiting());
    EXPECT_EQ(TakeNotes(), "a b(skipped)");
}

TEST_F(CinematicNatives, MoveRelativeTakesTheMatrixOfAScriptsCreature)
{
    const Creature& guard = Spawn("guard", {1, 2, 3}, "guard");
    const Probe cinematic = Declare();
    cinematic.Call("startcinematic");
    cinematic.Call("moverelative", guard.GetScriptObject());
    // Null and a script object without a creature are both ignored, so the origin is still the
    // guard's.
    cinematic.Call("moverelative", nullptr);
    cinematic.Call("moverelative", &world.Create("basecreaturescript"));
    EXPECT_EQ(data.GetPlayer()->GetOrigin(), guard.GetWorldMatrix());
}

TEST_F(CinematicNatives, ThePlayerStopsWithTheLastValueThatSharesIt)
{
    // Optionals let the test end each value at a chosen point. The copy shares the player of the
    // first.
    std::optional<NTCinematic> first(CinematicInitial::ParseText(data.GetName().GetText()).value());
    std::optional<NTCinematic> second(std::in_place);
    *second = *first;
    first->GetNativeTarget()->Start();

    first.reset();
    EXPECT_TRUE(data.IsPlaying());
    second.reset();
    EXPECT_FALSE(data.IsPlaying());
}

TEST_F(CinematicNatives, AValueWithoutACinematicDoesNothing)
{
    EXPECT_FALSE(CinematicInitial::ParseText("unknown"));

    const Probe missing = world.Value("cinematic", NativeName("unknown"));
    // In particular, play must return at once, since no run would ever end its wait.
    for (const char* native : {"skip", "startcinematic", "play"}) {
        missing.Call(native);
    }
    Run(0.25f);
    EXPECT_FALSE(missing.Call<bool>("isplaying") || missing.IsWaiting());
}

}  // namespace
}  // namespace qelNatives
