/*
 * Collects the parts of a cell group in lists and turns them into resources on demand. Records
 * refer to each other by place in these lists, so nothing is ever removed or reordered. The output
 * splits in two: `Payload` holds the group itself, while `AddRenderData` puts textures and the
 * render data of streamed models into bundles, either one for each cell or one for all. Rooms are
 * kept as a cell index and a style, and become models only when something is written, so finish
 * all cells, doors and lights first.
 */
#include "tests/support/world/CellGroupWriter.h"

#include "tests/support/render/PixmapWriter.h"
#include "tests/support/world/RoomBuilder.h"
#include "world/cells/Cell.h"
#include "world/cells/CellManager.h"
#include "world/cells/loading/TerrainModelRegistry.h"

namespace support {
namespace {

/// A chunk of a count and that many records; none when there are no records.
template <class Records, class Write>
void WriteList(ChunkWriter& out, const ChunkTag& tag, const Records& records, Write write)
{
    if (!records.empty()) {
        out.BeginChunk(tag).U32(records.size());
        for (const auto& record : records) {
            write(out, record);
        }
        out.EndChunk();
    }
}

void WritePoints(ChunkWriter& out, const std::vector<Vec4>& points)
{
    for (const Vec4& point : points) {
        out.Vector3(point);
    }
}

// Each record in its newest version.

void WriteInstance(ChunkWriter& out, const InstanceSpec& instance)
{
    out.U32(4).Name(instance.name).Name(instance.modelName).S32(instance.model);
    out.Vector3(instance.position).Vector3(g_vecOne).Vector3(instance.angles).U8(0);
}

void WriteMarker(ChunkWriter& out, const MarkerSpec& marker)
{
    out.U32(7).S32(marker.model).S32(marker.reel).S32(marker.value);
    out.U32(out.AddSymbol(marker.name)).U32(out.AddSymbol(marker.animationName));
    out.Text(marker.thirdName).Vector3(marker.position).Vector3(marker.angles).U32(marker.flags);
}

void WriteCamera(ChunkWriter& out, const CameraSpec& camera)
{
    out.U32(0).U32(0).Vector3(camera.position).Vector3(camera.angles);
    out.Floats({camera.fov, camera.near, camera.far});
}

void WriteLight(ChunkWriter& out, const EditLight& light)
{
    out.U32(4).Text(light.name.View()).Vector3(light.position).Vector4(light.colour);
    out.Floats({light.intensity, light.outerFadeStart, light.outerRange, light.innerRange,
                light.innerFadeEnd});
    // The type byte tells how the record goes on: a spot light adds angles and two cone values, a
    // directed light only angles, and any other type nothing.
    out.U8(light.outerRangeOn).U8(light.innerRangeOn).U8(0).U8(static_cast<uint8_t>(light.type));
    if (light.type == EditLight::Type::Spot) {
        out.Vector3(light.angles).Floats({light.coneInner, light.coneOuter});
    } else if (light.type == EditLight::Type::Directed) {
        out.Vector3(light.angles);
    }
    out.Zeros(3).U32(0).U32(0);
}

void WriteSpline(ChunkWriter& out, const SplineSpec& spline)
{
    out.U32(2).U32(spline.points.size()).U32(out.AddSymbol(spline.name));
    // The record has a single count, so `before` and `after` must each be as long as `points`;
    // otherwise all that follows is misplaced. The zeros are one word for each point.
    out.Zeros(spline.points.size() * sizeof(uint32_t));
    WritePoints(out, spline.points);
    WritePoints(out, spline.before);
    WritePoints(out, spline.after);
}

void WritePortal(ChunkWriter& out, const PortalSpec& portal)
{
    out.U32(2).Name(portal.name).Name(portal.to).U32(portal.points.size());
    WritePoints(out, portal.points);
    out.Vector3(portal.normal).U32(portal.mask);
}

void WriteCell(ChunkWriter& out, const CellSpec& cell)
{
    const auto writeIndex = [](ChunkWriter& to, int32_t index) { to.S32(index); };
    // A cell without a box still writes one, with the flag before it set to 1, so that the record
    // keeps its layout.
    const Box3 box = cell.box.value_or(Box3());

    out.Name(cell.name).U32(!cell.box).Vector3(box.min).Vector3(box.max).BeginChunk("cell");
    cell.attributes.Write(out.BeginChunk("cellattr"));
    out.EndChunk();
    WriteList(out, "portal2", cell.portals, WritePortal);
    WriteList(out, "terrains", cell.instances, writeIndex);
    WriteList(out, "markers", cell.markers, writeIndex);
    WriteList(out, "terensim", cell.animations, [](ChunkWriter& to, const AnimAttrSpec& attr) {
        to.S32(attr.instance).U32(attr.word).Float(attr.rate);
    });
    out.EndChunk();
}

/// The tree for a part of space, in which only these cells can lie.
void WriteBSPNode(ChunkWriter& out, const std::deque<CellSpec>& cells, const Box3& space)
{
    constexpr uint8_t kLeaf = 0, kPlane = 1;

    // Stays -1 in a leaf that no cell meets. Where several cells meet the space the last one wins,
    // which matters only in a leaf.
    int16_t inside = -1;
    std::vector<float> faces[3];
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].box || !CellBounds{*cells[i].box, false}.Meets(space)) {
            continue;
        }
        inside = static_cast<int16_t>(i);
        for (int axis = 0; axis < 3; ++axis) {
            for (const float face : {cells[i].box->min[axis], cells[i].box->max[axis]}) {
                // Strict on both sides, so a face on the border of the space does not count. A
                // plane just used for a split therefore never comes up again in either half, and
                // the recursion ends.
                if (space.min[axis] < face && face < space.max[axis]) {
                    faces[axis].push_back(face);
                }
            }
        }
    }
    // The axis with the most faces, the first one on a tie. If even that has none, no face cuts
    // this space and it is a leaf.
    const auto axis = std::ranges::max_element(faces, {}, &std::vector<float>::size) - faces;
    if (faces[axis].empty()) {
        out.U8(kLeaf).S16(inside);
        return;
    }

    std::ranges::sort(faces[axis]);
    Box3 front = space, back = space;
    // Splits at the median face. For boxes from 0 to 512 and from 512 to 900 along x, the sorted
    // faces are 0, 512, 512, 900, and the third puts the plane at x = 512. The front is the side
    // above it.
    front.min[axis] = back.max[axis] = faces[axis][faces[axis].size() / 2];
    // A row of the identity matrix is the unit vector of that axis, which serves as the plane's
    // normal. The whole front subtree follows the node, then the back one.
    out.U8(kPlane).Vector3(g_identityMatrix[axis]).Float(front.min[axis]);
    WriteBSPNode(out, cells, front);
    WriteBSPNode(out, cells, back);
}

}  // namespace

CellSpec& CellGroupWriter::AddCell(std::string name, std::optional<Box3> box)
{
    // A deque keeps references to its elements valid as it grows at the end; in a vector, a later
    // cell would leave the caller's earlier references dangling.
    return m_cells.emplace_back(CellSpec{std::move(name), box});
}

CellSpec& CellGroupWriter::AddRoom(std::string name, const Box3& box, RoomStyle style)
{
    const int32_t model = AddModel({});
    // `m_cells.size()` is the index that the cell gets on the next line, so no other cell may be
    // added in between. The empty model only reserves the place in the list.
    m_models.back().room = Room{m_cells.size(), std::move(style)};
    CellSpec& cell = AddCell(name, box);
    AddInstance(cell, {name, model});
    return cell;
}

int32_t CellGroupWriter::AddModel(ModelSpec model, bool streamed)
{
    m_models.push_back({std::move(model), streamed});
    return std::ssize(m_models) - 1;
}

void CellGroupWriter::AddTexture(const std::string& name, const TextureWriter& texture)
{
    // A second texture of the same name replaces the first.
    m_textures[name] = WritePixmap(texture);
}

int32_t CellGroupWriter::AddReel(ReelWriter reel)
{
    m_reels.push_back(std::move(reel));
    return std::ssize(m_reels) - 1;
}

int32_t CellGroupWriter::AddInstance(CellSpec& cell, InstanceSpec instance)
{
    m_instances.push_back(std::move(instance));
    // `emplace_back` returns the new element, so the same index goes into the cell's list and back
    // to the caller.
    return cell.instances.emplace_back(std::ssize(m_instances) - 1);
}

int32_t CellGroupWriter::AddMarker(CellSpec& cell, MarkerSpec marker)
{
    m_markers.push_back(std::move(marker));
    return cell.markers.emplace_back(std::ssize(m_markers) - 1);
}

void CellGroupWriter::AddOrigin(std::string name, const Vec4& position, const Vec4& extent)
{
    m_origins.push_back({std::move(name), position, extent});
}

Mesh CellGroupWriter::Lit(const Mesh& mesh) const
{
    // Uses the same ambient fallback as `BuildModel`, so that a mesh matches the lit rooms around
    // it, provided that no light or ambient colour changes later.
    return BakeLight(mesh, m_ambient.value_or(kDefaultAmbientColor), m_lights);
}

ModelSpec CellGroupWriter::BuildModel(const GroupModel& model) const
{
    // A room is built anew on each call, from its cell and the lights as they are then. The group
    // and the terrain bundles each cause their own build, so a door or light added between writing
    // the two would make them disagree.
    return model.room ? BuildRoom(m_cells[model.room->cell], model.room->style,
                                  m_ambient.value_or(kDefaultAmbientColor), m_lights)
                      : model.spec;
}

void CellGroupWriter::WriteModel(ChunkWriter& out, const GroupModel& model) const
{
    ModelSpec spec = BuildModel(model);
    // A streamed model without render data, such as one that only collides, is written as not
    // streamed, since no bundle will bring anything for it.
    const bool streamed = model.streamed && spec.render;
    if (streamed) {
        spec.render.reset();
    }
    spec.Write(out);
    out.U8(streamed);
}

ChunkWriter CellGroupWriter::Payload() const
{
    ChunkWriter out;
    out.U16(0).U16(1).U32(1);
    if (m_ambient) {
        Keywords().Int8s("ambient", ToColourBytes(*m_ambient)).Write(out.BeginChunk("attrs"));
        out.EndChunk();
    }
    WriteList(out, "cellmdls", m_models,
              [this](ChunkWriter& to, const GroupModel& model) { WriteModel(to, model); });
    WriteList(out, "cellanim", m_reels,
              [](ChunkWriter& to, const ReelWriter& reel) { reel.WriteData(to); });
    WriteList(out, "cellinst", m_instances, WriteInstance);
    WriteList(out, "cellcams", m_cameras, WriteCamera);
    WriteList(out, "cellight", m_lights, WriteLight);
    WriteList(out, "cellmark", m_markers, WriteMarker);
    WriteList(out, "cellorgn", m_origins, [](ChunkWriter& to, const Origin& origin) {
        to.U32(1).U32(to.AddSymbol(origin.name));
        to.Vector3(origin.position).Vector3(g_vecZero).Vector3(origin.extent);
    });
    WriteList(out, "cellspln", m_splines, WriteSpline);
    WriteList(out, "cells", m_cells, WriteCell);
    if (m_hasBSP) {
        constexpr uint32_t kDepthLimit = 64;
        out.BeginChunk("cellbsp").U32(1).U32(0).U32(kDepthLimit);
        // The root covers the whole float range, so the outermost faces become planes too, and
        // places outside all boxes end in leaves of -1.
        WriteBSPNode(out, m_cells, {g_vecOne * -kFloatMax, g_vecOne * kFloatMax});
        out.EndChunk();
    }
    return out;
}

void CellGroupWriter::AddRenderData(BundleWriter& bundle, const std::set<int32_t>& models,
                                    bool streamed) const
{
    std::set<std::string> addedTextures;
    for (const int32_t index : models) {
        // One call handles only one kind of model; those of the other kind are skipped without
        // being built.
        const std::optional<ModelWriter> render = m_models[index].streamed == streamed
                                                      ? BuildModel(m_models[index]).render
                                                      : std::nullopt;
        if (!render) {
            continue;
        }
        for (const std::string& texture : render->GetTextureNames()) {
            // Each texture goes in once per call, ahead of the model that first uses it. Names
            // that were never added to this writer are passed over.
            if (m_textures.contains(texture) && addedTextures.insert(texture).second) {
                bundle.Add("texture", texture, m_textures.at(texture));
            }
        }
        if (streamed) {
            bundle.Add(TerrainModelRegistry::kTag,
                       MakeTerrainInstanceName(Symbol(m_name.c_str()), index).GetText(),
                       WriteTerrainModel(m_name, index, *render));
        }
    }
}

std::set<int32_t> CellGroupWriter::GetAllModels() const
{
    std::set<int32_t> models;
    for (int32_t index = 0; index < std::ssize(m_models); ++index) {
        models.insert(index);
    }
    return models;
}

std::set<int32_t> CellGroupWriter::GetModelsOf(const CellSpec& cell) const
{
    std::set<int32_t> models;
    const auto collect = [&](const std::vector<int32_t>& indices, const auto& placements) {
        for (const size_t index : indices) {
            // A negative index turns into a huge `size_t` and fails the test, so a marker whose
            // model is -1 adds nothing. The set keeps a model that is placed twice in a cell from
            // being written twice.
            if (index < placements.size() && size_t(placements[index].model) < m_models.size()) {
                models.insert(placements[index].model);
            }
        }
    };
    collect(cell.instances, m_instances);
    collect(cell.markers, m_markers);
    return models;
}

void CellGroupWriter::AddGroupTo(BundleWriter& bundle) const
{
    AddRenderData(bundle, GetAllModels(), false);
    // Comes last, so that the textures precede the group in the bundle.
    bundle.Add(CellManager::kTag, m_name, Payload());
}

void CellGroupWriter::AddTerrainTo(BundleWriter& bundle) const
{
    AddRenderData(bundle, GetAllModels(), true);
}

std::map<std::string, BundleWriter> CellGroupWriter::WriteCellBundles() const
{
    std::map<std::string, BundleWriter> bundles;
    for (const CellSpec& cell : m_cells) {
        // Indexing the map creates the bundle, so even a cell that shows no streamed model gets
        // one. A model shown in two cells is written into both bundles.
        AddRenderData(bundles[m_name + "_" + cell.name], GetModelsOf(cell), true);
    }
    return bundles;
}

void CellGroupWriter::AddCellBundlesTo(ArchiveWriter& archive) const
{
    for (const auto& [name, bundle] : WriteCellBundles()) {
        archive.Add(name, bundle.GetBytes());
    }
}

}  // namespace support
