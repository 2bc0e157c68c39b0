#pragma once

#include "tests/support/anim/ReelWriter.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/render/TextureWriter.h"
#include "tests/support/world/CellSpec.h"

#include <deque>
#include <map>
#include <set>

namespace support {

/// Writes a cell group, and the bundles that its cells stream.
///
///     CellGroupWriter lab("lab");
///     lab.AddTexture("tiles", TextureWriter(image));
///     lab.AddLight(MakeOmniLight({256, 256, 200}, ColorWhite, 600));
///     CellSpec& hall = lab.AddRoom("hall", {{0, 0, 0}, {512, 512, 256}}, {.floor = {"tiles"}});
///     CellSpec& vault = lab.AddRoom("vault", {{512, 0, 0}, {900, 512, 256}});
///     Connect(hall, vault.SetFog(ColorBlue, 100, 900), {.name = "gate"});
///     lab.AddInstance(hall, {.model = lab.AddModel(crate), .position = {100, 100, 0}});
///     lab.AddGroupTo(regionBundle);
///     lab.AddCellBundlesTo(archive);
///
/// Whatever gives an index gives the place in the group's list of that kind.
class CellGroupWriter {
public:
    explicit CellGroupWriter(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }

    /// The reference lasts as long as the writer.
    CellSpec& AddCell(std::string name, std::optional<Box3> box);
    /// A cell with a floor, walls and a ceiling: one more model, and an instance of the cell's
    /// name.
    CellSpec& AddRoom(std::string name, const Box3& box, RoomStyle style = {});

    /// The render data of a streamed model travel in the bundles of the cells that show it; only
    /// those are drawn as terrain. Others, for markers, are in the group.
    int32_t AddModel(ModelSpec model, bool streamed = true);
    /// It travels with each cell that shows it. Those not added here must come some other way.
    void AddTexture(const std::string& name, const TextureWriter& texture);
    int32_t AddReel(ReelWriter reel);
    // Further cells can list what these two add.
    int32_t AddInstance(CellSpec& cell, InstanceSpec instance);
    int32_t AddMarker(CellSpec& cell, MarkerSpec marker);
    void AddLight(const EditLight& light) { m_lights.push_back(light); }
    void AddCamera(const CameraSpec& camera) { m_cameras.push_back(camera); }
    void AddSpline(SplineSpec spline) { m_splines.push_back(std::move(spline)); }
    void AddOrigin(std::string name, const Vec4& position, const Vec4& extent = {});
    void SetAmbient(const Vec4& colour) { m_ambient = colour; }
    /// Adds a BSP along the faces of the cells' boxes, which must not overlap.
    void AddBSP() { m_hasBSP = true; }

    /// A mesh in the world, with the group's light as it is now baked into its colours.
    Mesh Lit(const Mesh& mesh) const;

    /// The "cellgrup" resource.
    ChunkWriter Payload() const;
    /// Adds the group, after the textures of the models in it.
    void AddGroupTo(BundleWriter& bundle) const;
    /// For a game whose cells do not stream: adds all that they would, before the group is added.
    void AddTerrainTo(BundleWriter& bundle) const;
    /// By base name: "lab_hall".
    std::map<std::string, BundleWriter> WriteCellBundles() const;
    void AddCellBundlesTo(ArchiveWriter& archive) const;

private:
    struct Room {
        size_t cell;
        RoomStyle style;
    };
    struct GroupModel {
        ModelSpec spec;
        bool streamed;
        std::optional<Room> room;  ///< Built late, when all doors and lights are known.
    };
    struct Origin {
        std::string name;
        Vec4 position, extent;
    };

    ModelSpec BuildModel(const GroupModel& model) const;
    void WriteModel(ChunkWriter& out, const GroupModel& model) const;
    /// Adds the textures of those of the models that are streamed, or not, and the former's data.
    void AddRenderData(BundleWriter& bundle, const std::set<int32_t>& models, bool streamed) const;
    std::set<int32_t> GetAllModels() const;
    std::set<int32_t> GetModelsOf(const CellSpec& cell) const;

    std::string m_name;
    std::optional<Vec4> m_ambient;
    bool m_hasBSP = false;
    std::map<std::string, ChunkWriter> m_textures;
    std::vector<GroupModel> m_models;
    std::vector<ReelWriter> m_reels;
    std::vector<InstanceSpec> m_instances;
    std::vector<MarkerSpec> m_markers;
    std::vector<EditLight> m_lights;
    std::vector<CameraSpec> m_cameras;
    std::vector<SplineSpec> m_splines;
    std::vector<Origin> m_origins;
    std::deque<CellSpec> m_cells;
};

}  // namespace support
