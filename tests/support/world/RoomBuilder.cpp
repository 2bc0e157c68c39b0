/*
 * Builds a box-shaped room as a model that can be drawn and collided with. BuildRoom describes the
 * floor, walls and ceiling as sides, and FindSolidPatches cuts each one into rectangles round the
 * doorways that FindDoorways finds. Each patch becomes a render grid through MakeMesh and a single
 * collision quad. For a lit style, BakeLight then works the lights into the vertex colours.
 */
#include "tests/support/world/RoomBuilder.h"

#include "world/cells/CellLight.h"

namespace support {
namespace {

/// A rectangle in a side's own coordinates.
struct Patch {
    float left, bottom, right, top;
};

/// One of a room's six sides. `across` x `up`, both of unit length, points into the room.
struct Side {
    Vec4 At(float x, float y) const { return corner + across * x + up * y; }

    Vec4 corner, across, up;
    float width, height;
};

// Measures each portal in the side's own axes, with the distance from its plane as z. A portal
// counts only if all its points lie within kInPlane of that plane, and its bounding rectangle
// becomes the doorway. The result is sorted from left to right, as FindSolidPatches needs.
std::vector<Patch> FindDoorways(const Side& side, const CellSpec& cell)
{
    constexpr float kInPlane = 0.01f;

    std::vector<Patch> doorways;
    for (const PortalSpec& portal : cell.portals) {
        Box3 box = Box3::Empty();
        for (const Vec4& point : portal.points) {
            const Vec4 offset = point - side.corner;
            box.AddPoint({Dot(offset, side.across), Dot(offset, side.up),
                          std::fabs(Dot(offset, Cross(side.across, side.up)))});
        }
        if (!portal.points.empty() && box.max.z < kInPlane) {
            doorways.push_back({box.min.x, box.min.y, box.max.x, box.max.y});
        }
    }
    std::ranges::sort(doorways, {}, &Patch::left);
    return doorways;
}

// Sweeps from left to right, adding the full-height strip before each doorway, then the pieces
// below and above it. A side 10 wide and 4 high with a doorway from 3 to 5, 3 high, leaves 0 to 3
// and 5 to 10 at full height, and 3 to 5 from height 3 to 4.
std::vector<Patch> FindSolidPatches(const Side& side, const CellSpec& cell)
{
    std::vector<Patch> patches;
    float left = 0;
    for (const Patch& doorway : FindDoorways(side, cell)) {
        patches.push_back({left, 0, doorway.left, side.height});
        patches.push_back({doorway.left, 0, doorway.right, doorway.bottom});
        patches.push_back({doorway.left, doorway.top, doorway.right, side.height});
        left = doorway.right;
    }
    patches.push_back({left, 0, side.width, side.height});
    // Doorways that touch the floor, the top, an end or each other leave pieces of no size, which
    // go here.
    std::erase_if(patches, [](const Patch& p) { return p.left >= p.right || p.bottom >= p.top; });
    return patches;
}

Mesh MakeMesh(const Side& side, const Patch& patch, const RoomStyle& style)
{
    constexpr float kUnlitTilesPerQuad = 4;

    // Light is held per vertex, so a lit grid is finer. With tiles of 2, a patch 5 wide gets 5
    // columns when lit (step 1) and 1 when not (step 8).
    const float step = style.tileSize * (style.lit ? 0.5f : kUnlitTilesPerQuad);
    const float width = patch.right - patch.left;
    const float height = patch.top - patch.bottom;
    return Mesh::Grid(side.At(patch.left, patch.bottom), side.across * width, side.up * height,
                      FloatToInt(std::ceil(width / step)), FloatToInt(std::ceil(height / step)))
        .Changed([&](MeshVertex& vertex) {
            // Measured from the side's corner, not the patch's, so the texture runs on unbroken
            // from patch to patch.
            vertex.u = Dot(vertex.position - side.corner, side.across) / style.tileSize;
            vertex.v = Dot(vertex.position - side.corner, side.up) / style.tileSize;
        });
}

}  // namespace

Mesh BakeLight(const Mesh& mesh, const Vec4& ambient, std::span<const EditLight> lights)
{
    std::vector<RefPtr<CellLight>> sources;
    std::ranges::transform(lights, std::back_inserter(sources), CreateLight);
    return mesh.Changed([&](MeshVertex& vertex) {
        Vec4 sum = ambient;
        for (const CellLight* source : sources) {
            if (Illumination light; source && source->Illuminate(vertex.position, light)) {
                // The direction runs from the light to the surface, hence the minus. Faces turned
                // away get nothing rather than a negative amount.
                sum += light.colour * std::max(-Dot(light.direction, vertex.normal), 0.0f);
            }
        }
        // The sum is capped at 1, so light never brightens a vertex beyond its own colour, and a w
        // of 1 leaves its alpha alone.
        vertex.colour = MultiplyLanes(vertex.colour, WithW(Min(sum, g_vecOne), 1));
    });
}

// The cell must have a box.
ModelSpec BuildRoom(const CellSpec& cell, const RoomStyle& style, const Vec4& ambient,
                    std::span<const EditLight> lights)
{
    ModelSpec room{.render = ModelWriter(ModelType::Rigid, ModelFlag::kUnlit),
                   .collision = CollisionShape()};
    const auto add = [&](const SurfaceStyle& surface, std::initializer_list<Side> sides) {
        Mesh mesh;
        uint16_t index = CollisionFace::kNoSurface;
        if (surface.properties) {
            // Taken before the push, so it is the index the new entry will have. All sides in one
            // call share it, so the four walls are one surface.
            index = static_cast<uint16_t>(room.surfaces.size());
            room.surfaces.push_back(*surface.properties);
        }
        for (const Side& side : sides) {
            for (const Patch& patch : FindSolidPatches(side, cell)) {
                mesh = mesh.With(MakeMesh(side, patch, style));
                // Corners run counter-clockwise as seen from inside the room.
                room.collision->AddQuad(
                    side.At(patch.left, patch.bottom), side.At(patch.right, patch.bottom),
                    side.At(patch.right, patch.top), side.At(patch.left, patch.top), index);
            }
        }
        // Paint comes before the light, which multiplies the colours already there.
        mesh = mesh.Painted(WithW(surface.colour, 1));
        room.render->Add({.mesh = style.lit ? BakeLight(mesh, ambient, lights) : mesh,
                          .textures = {surface.texture}});
    };

    const Vec4 low = AsPoint(cell.box->min);
    const Vec4 high = AsPoint(cell.box->max);
    const Vec4 size = high - low;
    add(style.floor, {{low, kAxisX, kAxisY, size.x, size.y}});
    // Each corner and `across` are chosen so that `across` x `up` points inwards: at low x, Y x Z
    // gives +X, and at high x, -Y x Z gives -X.
    add(style.walls, {{low, kAxisY, kAxisZ, size.y, size.z},
                      {low + kAxisY * size.y, kAxisX, kAxisZ, size.x, size.z},
                      {WithZ(high, low.z), -kAxisY, kAxisZ, size.y, size.z},
                      {low + kAxisX * size.x, -kAxisX, kAxisZ, size.x, size.z}});
    if (style.ceiling) {
        // The axes are swapped from the floor's, so the ceiling faces down, and width and height
        // swap with them.
        add(*style.ceiling, {{WithZ(low, high.z), kAxisY, kAxisX, size.y, size.x}});
    }
    return room;
}

}  // namespace support
