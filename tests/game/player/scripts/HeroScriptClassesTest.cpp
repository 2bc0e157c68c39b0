/*
 * Checks how script classes built on the native bases playerscript and baserabbitscript link, and
 * how native code reads the struct members inside their objects. Most tests make a NativeWorld
 * from the game's native types, change a native class where the case needs it, then derive a class
 * and look at the loaded result. The change has to come before the derived class is loaded. A
 * world belongs to one case, so a damaged native class does not carry over to the next. The
 * cinematic test uses a whole scene instead, because it calls scripts that belong to born
 * creatures.
 */
#include "game/app/state/GlobalScriptClasses.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/player/heroes/PlayerScript.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "game/player/scripts/ScriptDataRoom.h"
#include "game/player/scripts/TargetInfoRecord.h"
#include "platform/kernel/Console.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

using namespace support;

TEST(HeroScriptClasses, BothHeroesLinkAndAClassLackingAnUnsentNameDoesNot)
{
    // The unaltered bases must link first; otherwise the failures below would prove nothing about
    // the removed names.
    for (const char* base : {"playerscript", "baserabbitscript"}) {
        NativeWorld world({GetGameNativeTypes()});
        world.Class("mine", base);
        EXPECT_TRUE(world.GetLoadedClass("mine").IsLinked()) << base;
    }
    const struct {
        const char* base;
        const char* missing;
    } cases[] = {{"playerscript", "onturbopad"},
                 {"playerscript", "m_smashchaineffect"},
                 {"playerscript", "targetinfo"},
                 {"baserabbitscript", "onstopdragging"},
                 {"baserabbitscript", "m_hopsetupanim"}};
    for (const auto& [base, missing] : cases) {
        NativeWorld world({GetGameNativeTypes()});
        const host::ConsoleCapture log;
        AsmClass& native = world.GetNativeClass(base);
        // A row does not say whether its name is a function or a member, so both lists are
        // searched, and the one without the name stays as it was.
        std::erase_if(native.functions,
                      [missing](const auto& item) { return item.name == missing; });
        std::erase_if(native.members, [missing](const auto& item) { return item.name == missing; });
        world.Class("mine", base);
        EXPECT_FALSE(world.GetLoadedClass("mine").IsLinked()) << base << " " << missing;
    }
}

TEST(HeroScriptClasses, TheTargetInfoHasOneElementPerAttackKindAfterTheOther)
{
    NativeWorld world({GetGameNativeTypes()});
    world.Class("myhero", "playerscript");
    const ScriptObject& hero = world.Start("myhero");
    // A byte pointer, so that kind * size below is an offset in bytes: kind 2 must lie two whole
    // records after the first.
    const auto* first =
        static_cast<const std::byte*>(TargetInfoArray::Element(hero, 0).GetAddress());
    const uint32_t size = TargetInfoRecord::GetDecl().GetSize();
    // A lower bound only, 52 bytes with four-byte floats, which leaves room for padding.
    EXPECT_GE(size, 13 * sizeof(float));
    for (int32_t kind = 0; kind < TargetInfoTable::kElementCount; ++kind) {
        EXPECT_EQ(TargetInfoArray::Element(hero, kind).GetAddress(), first + kind * size) << kind;
    }
    // The index just past the last kind yields an element that tests false.
    EXPECT_FALSE(TargetInfoArray::Element(hero, TargetInfoTable::kElementCount));
}

/// A class whose member is smaller than the struct that native code reads there.
NativeWorld& ShrinkMember(NativeWorld& world, const char* base, const char* member)
{
    // The native class is changed before "mine" is derived from it, and the world is returned so
    // that the caller can start the object in the same expression.
    AsmClass& native = world.GetNativeClass(base);
    const auto found = std::ranges::find(native.members, member, &AsmVariable::name);
    EXPECT_NE(found, native.members.end()) << member;
    found->type = kInt;
    world.Class("mine", base);
    // Linking succeeds in spite of the smaller type, so the lack of room has to be noticed later,
    // when the struct is read.
    EXPECT_TRUE(world.GetLoadedClass("mine").IsLinked()) << "its type is the compiler's";
    return world;
}

TEST(HeroScriptClasses, StructsAreNotReadPastTheObjectWhereTheClassGivesThemTooLittleRoom)
{
    {
        NativeWorld world({GetGameNativeTypes()});
        const ScriptObject& hero = ShrinkMember(world, "playerscript", "targetinfo").Start("mine");
        // Kind 0 is refused too, since a single int cannot hold even the first record.
        for (int32_t kind = 0; kind < TargetInfoTable::kElementCount; ++kind) {
            EXPECT_FALSE(TargetInfoArray::Element(hero, kind)) << kind;
        }
    }
    {
        // The same read with the member left whole succeeds, which ties the refusal below to the
        // size alone.
        NativeWorld world({GetGameNativeTypes()});
        world.Class("mine", "baserabbitscript");
        EXPECT_TRUE(GetRecordMember(world.Start("mine"), BaseRabbitScript::s_nitroParams));
    }
    NativeWorld world({GetGameNativeTypes()});
    const ScriptObject& rabbit =
        ShrinkMember(world, "baserabbitscript", "m_nitroparams").Start("mine");
    EXPECT_FALSE(GetRecordMember(rabbit, BaseRabbitScript::s_nitroParams));
}

TEST(HeroScriptClasses, ThePlayerGlobalsComeFromTheirOwnClassInTheGlobalPackageOrADerivedOne)
{
    NativeWorld world({GetGameNativeTypes()});
    world.Package("global").Class("playerglobals", "baseplayerglobalscript");
    // This class is in the right package but has another base, so the last check asks for it by a
    // name that exists and still gets null.
    world.Package("global").Class("levelglobals", "baselevelglobalscript");
    world.Load();
    // With no class named, the native class itself is instantiated.
    const GCRootPtr<BasePlayerGlobalScript> plain = BasePlayerGlobalScript::New({}, {});
    ASSERT_NE(plain.Get(), nullptr);
    EXPECT_EQ(plain->GetClass()->GetName().key, "baseplayerglobalscript"_sym);
    const GCRootPtr<BasePlayerGlobalScript> derived =
        BasePlayerGlobalScript::New("playerglobals"_sym, "global"_sym);
    ASSERT_NE(derived.Get(), nullptr);
    EXPECT_EQ(derived->GetClass()->GetName().key, "playerglobals"_sym);
    EXPECT_EQ(BasePlayerGlobalScript::New("levelglobals"_sym, "global"_sym), nullptr);
}

TEST(HeroScriptClasses, CinematicLinksAndAnswersWithoutAPlayerOrAGameFlow)
{
    // Declared first and so destroyed last, after the scene and its objects have gone.
    const LeakCheck leaks;
    SceneFixture scene{{GetGameNativeTypes()}};
    scene.scripts.Class("myhero", "playerscript");
    scene.scripts.Class("myrabbit", "baserabbitscript");
    ScriptObject& hero =
        *scene.Birth({.scriptClass = &scene.scripts.GetLoadedClass("myhero")}).GetScriptObject();
    ScriptObject& rabbit =
        *scene.Birth({.scriptClass = &scene.scripts.GetLoadedClass("myrabbit")}).GetScriptObject();
    // The casts rely on the bases given to the two classes above. They let the test read the
    // native state that the calls by name have changed.
    const auto& heroScript = static_cast<const PlayerScript&>(hero);
    const auto& rabbitScript = static_cast<const BaseRabbitScript&>(rabbit);

    scene.scripts.Object(hero).Call("oncinematiclink");
    EXPECT_TRUE(heroScript.IsCinematicLinked());
    scene.scripts.Object(hero).Call("oncinematicunlink");
    EXPECT_FALSE(heroScript.IsCinematicLinked());
    scene.scripts.Object(rabbit).Call("oncinematiclink");
    EXPECT_TRUE(rabbitScript.IsCinematicLinked());
    EXPECT_EQ(rabbitScript.GetTickInterval(), 0.0f) << "every frame";
    EXPECT_TRUE(scene.scripts.Object(rabbit).Call<bool>("cangointoattach")) << "no hero dies";
    EXPECT_TRUE(scene.scripts.Object(hero).Call<bool>("isinheaven"));
    // Without a player the natives still have to answer: false here, and zero for the attack time
    // below.
    EXPECT_FALSE(scene.scripts.Object(hero).Call<bool>("cangointojump")) << "no player";
    EXPECT_EQ(scene.scripts.Object(hero).Call<float>("getswingattacktime"), 0.0f);
}

}  // namespace
}  // namespace game
