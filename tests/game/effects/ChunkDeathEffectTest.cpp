/*
 * Checks when a ChunkDeathEffect plays, where its effect is put, and what copying and assigning do
 * with the object it owns. A case makes one from a loaded type, attaches it to the script of a
 * creature born in the scene and then calls Play, which starts nothing unless a living creature
 * was attached first. The helpers go from the value to its object, on to the effect handle and
 * from there to the instance that plays.
 */
#include "game/effects/ChunkDeathEffect.h"
#include "scene/Creature.h"
#include "scene/script/CreatureScript.h"
#include "tests/game/effects/GameEffectTest.h"

namespace game {
namespace {

class ChunkDeathEffectTest : public GameEffectTest {
protected:
    ChunkDeathEffect MakeEffect(const std::string& name, const Keywords& settings = {})
    {
        return ChunkDeathEffect(new (AllocKind::EffectInst) EffectHandle(&Load(name, settings)));
    }

    // Needs a value that holds an object, as nothing is checked for null on the way. A
    // default-made or copied value must not be passed here.
    static EffectHandle& HandleOf(const ChunkDeathEffect& effect)
    {
        return *effect.GetObject()->GetEffect();
    }

    // An effect that has no instance yet counts as not playing, just like one whose instance has
    // stopped.
    static bool IsPlaying(const ChunkDeathEffect& effect)
    {
        const GameEffectInst* instance = HandleOf(effect).GetInstance();
        return instance && instance->IsRunning();
    }

    /// A creature with a creature script.
    Creature& BirthScripted()
    {
        // The class must be declared before Load and loaded before GetLoadedClass can find it.
        scene.scripts.Class("rubble", "creaturescript");
        scene.scripts.Load();
        return scene.Birth(
            {.position = {40, 50, 60, 1}, .scriptClass = &scene.scripts.GetLoadedClass("rubble")});
    }
};

TEST_F(ChunkDeathEffectTest, FollowsItsCreatureOrIsPlacedOnceWhereItStandsByTheEffectsType)
{
    Creature& creature = BirthScripted();
    auto* const script = static_cast<CreatureScript*>(creature.GetScriptObject());
    ChunkDeathEffect tracking =
        MakeEffect("tracking", Keywords().Bool("effect.TrackCreature", true));
    ChunkDeathEffect placed = MakeEffect("placed");
    // The order matters: the checks without a creature and with a null script need an effect that
    // has not been attached yet, so the real script comes last.
    for (ChunkDeathEffect* effect : {&tracking, &placed}) {
        effect->Play();
        EXPECT_FALSE(IsPlaying(*effect)) << "attached to no creature";
        effect->AttachToCreature(nullptr);
        effect->Play();
        EXPECT_FALSE(IsPlaying(*effect)) << "a null script is ignored";
        effect->AttachToCreature(script);
        effect->Play();
        EXPECT_TRUE(IsPlaying(*effect));
        EXPECT_EQ(effect->GetObject()->GetCreature(), &creature);
    }
    // The tracking effect keeps hold of the creature. The other one only takes over the creature's
    // position at birth, (40, 50, 60), and holds no creature.
    EXPECT_EQ(HandleOf(tracking).GetInstance()->GetState().m_trackCreature.Get(), &creature);
    EXPECT_EQ(HandleOf(placed).GetInstance()->GetState().m_trackCreature.Get(), nullptr);
    EXPECT_EQ(HandleOf(placed).GetInstance()->GetTransform().GetTranslation(),
              (Vec4{40, 50, 60, 1}));
}

TEST_F(ChunkDeathEffectTest, PlaysNothingOnceItsCreatureHasDied)
{
    Creature& creature = BirthScripted();
    ChunkDeathEffect effect = MakeEffect("late");
    effect.AttachToCreature(static_cast<CreatureScript*>(creature.GetScriptObject()));
    // Dying after the attachment must clear the creature that the object gives out, so that Play
    // finds none.
    creature.Destroy();
    effect.Play();
    EXPECT_FALSE(IsPlaying(effect));
    EXPECT_EQ(effect.GetObject()->GetCreature(), nullptr);
}

TEST_F(ChunkDeathEffectTest, AssigningCopiesOnlyIntoAValueThatHoldsAnObject)
{
    Creature& creature = BirthScripted();
    ChunkDeathEffect source = MakeEffect("source");
    source.AttachToCreature(static_cast<CreatureScript*>(creature.GetScriptObject()));
    ChunkDeathEffect target = MakeEffect("target");
    // Afterwards both values share one effect handle and name the same creature, but through two
    // separate objects.
    target = source;
    EXPECT_EQ(&HandleOf(target), &HandleOf(source));
    EXPECT_EQ(target.GetObject()->GetCreature(), &creature);
    EXPECT_NE(target.GetObject(), source.GetObject()) << "each owns its own";

    ChunkDeathEffect empty;
    empty = source;
    const ChunkDeathEffect copy(source);
    EXPECT_EQ(empty.GetObject(), nullptr);
    EXPECT_EQ(copy.GetObject(), nullptr) << "a copy starts empty, as scripts' values do";
    // There is no object for these two calls to work on, so they only have to return.
    empty.AttachToCreature(static_cast<CreatureScript*>(creature.GetScriptObject()));
    empty.Play();
    source = empty;
    EXPECT_EQ(source.GetObject()->GetCreature(), &creature) << "an empty source changes nothing";
}

}  // namespace
}  // namespace game
