#pragma once

#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/sound/SoundFixture.h"
#include "tests/support/world/CellFixture.h"

namespace support {

/// A white cube, 20 units across and centred on its origin.
ModelWriter MakeCube();

/// For its lifetime: all that cells and creatures need, and the creature manager. What it loads
/// stays loaded.
///
///     support::SceneFixture scene;
///     scene.scripts.Package("creatures").Class("guard", "creaturescript");
///     scene.AddClass("guard", {.scriptClass = "guard"});
///     Creature& guard = scene.Birth("guard", {.position = {100, 0, 0, 1}});
///     scene.RunFrames(60);
class SceneFixture : public CellFixture {
public:
    /// The model of a class that names none.
    static constexpr const char* kCube = "cube";
    /// A behaviour that does nothing, and is updated in every frame.
    static constexpr const char* kInert = "inert";

    /// The types are added to the engine's own.
    explicit SceneFixture(std::vector<NativeTypeSet> moreTypes = {}, bool streamCells = false);
    ~SceneFixture();

    /// Through the loader of that tag. Null when it does not load.
    RefCounted* Load(const ChunkTag& tag, const std::string& name, const ChunkWriter& payload);
    Model& AddModel(const std::string& name, const ModelSpec& model = {MakeCube()});
    /// Without parts it shows `kCube`, and without a script class it behaves as `kInert`.
    void AddClass(const std::string& name, CreatureClassWriter properties = {});
    /// Static and solid, and in the way of sight and cameras.
    CollisionOwner& AddScenery(const CollisionShape& shape);

    /// Loads the scripts first. The birth must succeed.
    Creature& Birth(const char* className, const CreatureBirth& birth = {});
    /// One with a cube and nothing else, updated in every frame for as long as it has work.
    Creature& Birth(const CreatureBirth& birth = {});

    /// Installs a main view, unless there is one, and puts its camera there, looking down.
    static void PlaceCamera(const Vec4& position);

    /// Frames as the game runs them, with the creatures' queues and the collision step.
    static void RunFrames(int count = 1, float seconds = kFrameTime);
    static void RunFrame(float seconds = kFrameTime) { RunFrames(1, seconds); }
    using CellFixture::Render;
    /// Draws the creatures that lie in no cell, in `RenderFixture::WorldScene`.
    static Image Render();

    SoundFixture sound;

private:
    /// They must outlive the scripts, whose values hold their resources.
    struct Managers {
        Managers();
        ~Managers();
    };
    class Scenery;

    Managers m_managers;
    std::vector<RefPtr<RefCounted>> m_resources;
    std::vector<std::unique_ptr<Scenery>> m_scenery;

public:
    NativeWorld scripts;
};

}  // namespace support
