#pragma once

#include "core/math/Mat44.h"
#include "core/math/Vec4.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"

namespace qelRender {
class EffectInst;
class Viewport;
}  // namespace qelRender
namespace qelScene {
class Creature;
}
namespace qelScene {
class RegionDBase;
}

namespace qelScript {
class BaseScript;
}

namespace game {

/// What the interface does for the application: its map camera, the map pass and the overlays.
struct InterfaceHooks {
    /// Makes what the interface keeps from start-up to shutdown, and ends it.
    void (*start)() = nullptr;
    void (*stop)() = nullptr;
    void (*acquireMapCamera)() = nullptr;
    void (*releaseMapCamera)() = nullptr;
    /// Whether a map is open and not hidden.
    bool (*isMapShown)() = nullptr;
    /// Draws the open map in the depth range of the viewport.
    void (*renderMapPass)(const Viewport& viewport) = nullptr;
    /// The letterbox and the full-screen colour, inside the interface's scene.
    void (*renderOverlays)() = nullptr;
    bool (*isLetterboxActive)() = nullptr;
    /// Frees what the overlays hold.
    void (*resetOverlays)() = nullptr;

    // The manager of the screens, which the application holds as a script object.

    /// Not started yet; null when the class is no manager.
    BaseScript* (*newManager)(const Symbol& className, const Symbol& packageName) = nullptr;
    /// False when no screen claims it.
    bool (*sendToTopScreen)(BaseScript& manager, const Symbol& action) = nullptr;
    void (*renderTopScreen)(BaseScript& manager) = nullptr;
    void (*sendUpdateState)(BaseScript& manager, const Symbol& topic) = nullptr;
    void (*showMemoryCardActivity)(BaseScript& manager, bool on) = nullptr;
    void (*reportMemoryCardError)(BaseScript& manager, bool saving) = nullptr;
    void (*openConversation)(BaseScript& manager, int first, const Symbol& key,
                             int second) = nullptr;
    void (*openTextMessageBox)(BaseScript& manager, const Symbol& key, float x, int number,
                               bool flag, float y) = nullptr;
    void (*pushLiveText)(BaseScript& manager, const Symbol& key, const Vec4& position) = nullptr;
    bool (*isFrontEnd)(BaseScript& manager) = nullptr;
    /// A mission is one of the interface's parts; this tells it to begin.
    void (*startMission)(BaseScript& mission) = nullptr;
    /// Tells a mission that it is over; a script that is no mission hears nothing.
    void (*stopMission)(BaseScript& mission) = nullptr;
};

/// What the heroes' folder does for the application.
struct HeroHooks {
    /// Make and delete the player's input context, with the other input contexts.
    void (*createInput)() = nullptr;
    void (*destroyInput)() = nullptr;
    /// Registers the cinematic commands that need the heroes' chain, once the cinematic manager
    /// has started.
    void (*registerCinematicCommands)() = nullptr;
    /// The hero has been put somewhere else, `offset` away from where it stood, and turned to
    /// `rotation`: the rabbit comes along.
    void (*followPlacedHero)(const Vec4& offset, const Vec4& rotation) = nullptr;
    /// The flow is done waiting for a region that the player's death waits for.
    void (*regionReady)() = nullptr;
    /// A foot of the creature's animation came down: 0 the left, anything else the right.
    void (*footDown)(Creature& owner, int32_t foot) = nullptr;
    /// The hero's animation reached an attack event: its index and whip variant.
    void (*attackAnimEvent)(int32_t index, int32_t whipVariant) = nullptr;
    /// Turns the hero's reverb on or off; the creature may be any.
    void (*enableReverb)(Creature& creature, bool on) = nullptr;
};

/// What the game's folders above the application add to its start-up. The program fills it in,
/// since the application may not reach up to them; an empty entry adds nothing.
struct GameExtensions {
    /// Registers the game's native types, after the engine's and before the first package loads.
    void (*registerNativeTypes)() = nullptr;
    /// Registers the game's creature behaviours by name, before the first creature class is read.
    void (*registerBehaviors)() = nullptr;
    /// Makes the game creatures' registries with the gameplay services, and ends them with the
    /// subsystems.
    void (*startCreatureServices)() = nullptr;
    void (*stopCreatureServices)() = nullptr;
    /// Installs the path planner as the engine's planner service, before any region loads. The
    /// application removes it from the service at shutdown.
    void (*installPlanner)() = nullptr;
    InterfaceHooks interface;
    HeroHooks hero;
    /// Hands the game's effect modules to the particle manager, which has just started.
    void (*installEffectModules)() = nullptr;
    /// Places an effect that a creature reset starts for `owner` (null for none): on that bone, at
    /// the offset, turned by the rotation.
    void (*placeEffect)(EffectInst& effect, int32_t bone, const Vec4& offset, const Mat44& rotation,
                        Creature* owner) = nullptr;
    /// Makes `owner` (null for none) the creature that an effect of a cinematic's actor belongs to.
    void (*setEffectOwner)(EffectInst& effect, Creature* owner) = nullptr;

    /// Make and destroy the registries of signal boxes, channels and groups.
    void (*createSignals)() = nullptr;
    void (*destroySignals)() = nullptr;
    /// Empties the signal registries: the first step of every creature reset.
    void (*resetSignals)() = nullptr;
    /// Make and let go of the one surface script, which holds the table of surfaces.
    void (*acquireSurfaceScript)() = nullptr;
    void (*releaseSurfaceScript)() = nullptr;
    /// Build the signal volumes of a region that has loaded, and drop those of one being dumped.
    void (*loadRegionVolumes)(const RegionDBase& region) = nullptr;
    void (*unloadRegionVolumes)(const RegionDBase& region) = nullptr;
    /// Destroys every signal volume, at shutdown.
    void (*removeAllVolumes)() = nullptr;

    /// Make and destroy the registry of the splines that the heroes scurry, grind and are blown
    /// along; it is made before any region loads and destroyed after the regions.
    void (*createSplineRegistry)() = nullptr;
    void (*destroySplineRegistry)() = nullptr;
    /// Take a region's splines into the registry once it has loaded, and its winds out of it when
    /// its dump starts.
    void (*loadRegionSplines)(const RegionDBase& region) = nullptr;
    void (*unloadRegionSplines)(const RegionDBase& region) = nullptr;
};

/// The game's hero hooks, for the application's code outside `Game`. The game installs its own when
/// it is made; until then, and where an entry is empty, nothing happens.
void SetHeroHooks(const HeroHooks& hooks);
const HeroHooks& GetHeroHooks();

/// Runs an entry that the program filled in; an empty one does nothing.
inline void RunExtension(void (*entry)())
{
    if (entry) {
        entry();
    }
}

}  // namespace game
