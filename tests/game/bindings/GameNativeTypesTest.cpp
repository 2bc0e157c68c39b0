/*
 * Holds the game's native types to a fixed table, so that scripts compiled against them still
 * link. The test walks the registered types and the table side by side, comparing names, package
 * and, for value types, size, alignment and flag. It then asks the script manager for the same
 * type and its class by name and expects the two to be joined. Since entries are matched by
 * position, adding, removing or moving a type means changing the table at the same place.
 */
#include "game/bindings/GameNativeTypes.h"
#include "script/ScriptManager.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

#include <cctype>

namespace game {
namespace {

/// What the compiled scripts expect of a type: its written name, its package and, for a value,
/// the room that it was compiled with. A size of 0 marks a reference type.
struct Registration {
    // Must match the display name letter for letter. The key needs no column, being this name in
    // lower case: UIModel has the key uimodel.
    const char* name;
    // Compared as it stands with the package's key, then used again to look up the type and its
    // class.
    const char* package;
    // Not rounded up to the alignment: SimSpeed has a size of 1 with an alignment of 4.
    uint32_t size = 0;
    // For value types this is 4, except for UIModel, which needs 16. Reference types leave it at 0
    // and it is not compared.
    uint32_t alignment = 0;
    // Compared for value types only. It is 1 for AutoTarget, PlayerBehaviorEvent, SignalGroup and
    // SignalChannel.
    uint8_t flag = 0;
};

// clang-format off
constexpr Registration kRegistrations[] = {
    {"ProjectileScript", "native"},
    {"SignalVolumeScript", "native"},
    {"ZubCreatureScript", "native"},
    {"WalkerScript", "native"},
    {"BaseSurfaceScript", "native"},
    {"UIEffectScript", "native"},
    {"FlashLightScript", "native"},
    {"AutoTarget", "native", 20, 4, 1},
    {"AlphaAnim2D", "native", 48, 4, 0},
    {"SimSpeed", "native", 1, 4, 0},
    {"BaseOptionsGlobalScript", "global"},
    {"Projectile", "native"},
    {"SplineTracker", "native"},
    {"Effect", "native", 4, 4, 0},
    {"CameraTypes", "native"},
    {"BaseCameraJitters", "native"},
    {"BaseCameraPresets", "native"},
    {"BaseCameraScript", "native"},
    {"GameFlowBase", "gameflow"},
    {"UIModel", "native", 128, 16, 0},
    {"UIFlatRectScript", "native"},
    {"UIFlipTextureScript", "native"},
    {"UILineSliderScript", "native"},
    {"UIMeterRectScript", "native"},
    {"UIMenuScript", "native"},
    {"UIManagerScript", "native"},
    {"UIListScript", "native"},
    {"UIModelScript", "native"},
    {"UIMissionScript", "native"},
    {"UIPartScript", "native"},
    {"UIScreenScript", "native"},
    {"BaseRabbitScript", "creatures"},
    {"UITimerScript", "native"},
    {"UITextSelectorScript", "native"},
    {"UIShadedRectScript", "native"},
    {"BaseMapCameraScript", "native"},
    {"UITextScript", "native"},
    {"UITextScrollerScript", "native"},
    {"Args", "native", 1, 4, 0},
    {"LightBeamScript", "native"},
    {"ChunkDeathEffect", "native", 4, 4, 0},
    {"BunnySphere", "native", 1, 4, 0},
    {"BreakableMachineScript", "native"},
    {"CreaturePhysicsScript", "native"},
    {"CreatureDetector", "native", 4, 4, 0},
    {"GrappleSphere", "native", 1, 4, 0},
    {"GameState", "global", 1, 4, 0},
    {"MemoryUnit", "native", 1, 4, 0},
    {"Mover", "native", 128, 4, 0},
    {"PlayerBehaviorEvent", "native", 4, 4, 1},
    {"Render2D", "native", 1, 4, 0},
    {"TranslateXYAnim2D", "native", 72, 4, 0},
    {"PlayerSensor", "native", 4, 4, 0},
    {"RotateXYAnim2D", "native", 76, 4, 0},
    {"ScaleXYAnim2D", "native", 80, 4, 0},
    {"TranslateUVAnim2D", "native", 72, 4, 0},
    {"RotateUVAnim2D", "native", 76, 4, 0},
    {"ScaleUVAnim2D", "native", 80, 4, 0},
    {"Signalbox", "native", 4, 4, 0},
    {"SignalGroup", "native", 8, 4, 1},
    {"StringManipulator", "native", 1, 4, 0},
    {"SignalChannel", "native", 12, 4, 1},
    {"SoundController", "native", 1, 4, 0},
    {"TrajectoryMath", "native", 1, 4, 0},
    {"WString", "native", 8, 4, 0},
    {"AnimBlockableScript", "native"},
    {"BaseLevelGlobalScript", "global"},
    {"AttachablePlat", "native"},
    {"BaseConveyorScript", "native"},
    {"BaseGunkScript", "native"},
    {"PlayerScript", "creatures"},
    {"NodePlacer", "native"},
    {"BasePlatformScript", "native"},
    {"BasePlayerGlobalScript", "global"},
    {"BaseWindScript", "native"},
    {"CreatureEmitterScript", "native"},
    {"GravityScript", "native"},
    {"SignalFaceScript", "creatures"},
    {"Emitter", "native"},
    {"PlayerTurret", "native"},
};
// clang-format on

std::string LowerCase(std::string text)
{
    for (char& c : text) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the step through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

/// The linker finds a class's native side by the package that the class is compiled in and its
/// key, so each type must be registered under the very package that the scripts use.
TEST(GameNativeTypes, EachIsRegisteredInOrderUnderItsPackageAndKeyAndLinksThere)
{
    support::NativeWorld world({GetGameNativeTypes()});
    // The class lookups and the check for linking below need a loaded world.
    world.Load();
    const std::span types = GetGameNativeTypes().types;
    // Ends the test if the counts differ, because the loop uses one index for both lists and could
    // read past the end of the table.
    ASSERT_EQ(types.size(), std::size(kRegistrations));
    for (size_t i = 0; i < types.size(); ++i) {
        const Registration& expected = kRegistrations[i];
        // Each entry is called to obtain a descriptor. This one serves the comparisons; the one
        // that the manager holds is looked up separately below.
        const RefPtr<BoundDescriptor> type = types[i]();
        const std::string key = LowerCase(expected.name);
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(type->GetClassName().display.GetText(), expected.name);
        EXPECT_EQ(type->GetClassName().key.GetText(), key);
        EXPECT_STREQ(type->GetPackageName().key.GetText(), expected.package);
        // The size column also decides the kind: AutoTarget with 20 must be a value type,
        // Projectile with 0 must not.
        EXPECT_EQ(type->IsValueType(), expected.size != 0);
        if (type->IsValueType()) {
            EXPECT_EQ(type->GetSize(), expected.size);
            EXPECT_EQ(type->GetAlignment(), expected.alignment);
            EXPECT_EQ(type->GetValueFlag(), expected.flag);
        }

        const Symbol package(expected.package);
        const Symbol className(key.c_str());
        NativeTypeDescriptor* registered = ScriptManager::Get().FindNativeType(package, className);
        ASSERT_NE(registered, nullptr);
        // The two lookups take their arguments in opposite order, package first above and class
        // first here. Both are symbols, so the compiler would not notice a swap.
        const ScriptClass* linked = ScriptManager::Get().FindClass(className, package);
        ASSERT_NE(linked, nullptr);
        EXPECT_TRUE(linked->IsLinked());
        // Linking must lead to the very descriptor that was registered, so the pointers are
        // compared and not just the names.
        EXPECT_EQ(linked->GetDescriptor(), registered);
    }
}

}  // namespace
}  // namespace game
