/*
 * Turns the meshes handed over for a room into models in its cell. Add only gathers them, by
 * finish and texture, and Build makes one model of what has gathered, while solid, flowing and
 * halo pieces become instances of their own at once. Light is baked when a part is made, so lights
 * go in first and Build comes last.
 */
#include "sample/places/Scenery.h"

namespace sample {
namespace {

// Lit and Luminous both end up opaque here: what sets them apart is MakePart, which bakes light
// into the first.
MaterialFlags GetMaterial(Scenery::Finish finish)
{
    switch (finish) {
    case Scenery::Finish::CutOut:
        return Material::kAlphaTested | Material::kClamp;
    case Scenery::Finish::Sky:
        return Material::kNoFog;
    case Scenery::Finish::Haze:
        return Material::kAdditive | Material::kNoFog;
    case Scenery::Finish::Veil:
        return Material::kAlphaBlend;
    default:
        return Material::kOpaque;
    }
}

}  // namespace

Scenery::Scenery(CellGroupWriter& group, const Room& room, const RoomStyle& style)
    : m_group(group), m_cell(group.AddRoom(room.name, room.box, style))
{
}

void Scenery::Add(const std::string& texture, const Mesh& mesh, Finish finish)
{
    Mesh& gathered = m_meshes[{finish, texture}];
    gathered = gathered.With(mesh);
}

void Scenery::AddFlowing(const std::string& texture, const Mesh& mesh, Finish finish, float speed)
{
    constexpr uint8_t kTrack = 0;
    constexpr uint32_t kAlongV = 1;

    ModelPart part = MakePart(texture, mesh, finish);
    part.track = kTrack;
    // The scroll names an instance and a track, so a flowing mesh gets its own model and the
    // gathered parts stay still.
    m_cell.animations.push_back(AnimAttrSpec::Scroll(AddInstance({part}), kTrack, kAlongV, speed));
}

void Scenery::AddSolid(const std::string& texture, const Mesh& mesh, const CollisionShape& shape,
                       const Keywords& attributes)
{
    ModelWriter model(ModelType::Rigid, ModelFlag::kUnlit);
    model.Add(MakePart(texture, mesh, Finish::Lit));
    m_group.AddInstance(m_cell,
                        {.model = m_group.AddModel(
                             {.render = model, .collision = shape, .attributes = attributes})});
}

void Scenery::AddLight(const Vec4& position, const Colour& colour, float range)
{
    EditLight light = MakeOmniLight(position, colour, range);
    light.outerFadeStart = 0;
    m_group.AddLight(light);
}

void Scenery::AddHalo(const Vec4& position, const Colour& colour, float radius)
{
    // The slab stays around the model's origin and the instance carries the position, so that it
    // turns about its own middle.
    AddInstance({MakePart(textures::kGlow, Slab(radius).Painted(colour), Finish::Haze)},
                ModelFlag::kFacesScreen, position);
}

void Scenery::AddShade(const Vec4& position, float radius)
{
    // The height of `position` is dropped: the shade lies just off a floor at 0, as in the same
    // plane the two would flicker.
    constexpr float kAboveGround = 2;
    Add(textures::kShade, Slab(radius).Moved(WithZ(position, kAboveGround)), Finish::Veil);
}

CellSpec& Scenery::Build()
{
    std::vector<ModelPart> parts;
    // The map sorts by finish before texture, so parts follow the order of the enum: opaque Lit
    // first, blended Veil last.
    for (const auto& [look, mesh] : m_meshes) {
        parts.push_back(MakePart(look.second, mesh, look.first));
    }
    AddInstance(parts);
    return m_cell;
}

ModelPart Scenery::MakePart(const std::string& texture, const Mesh& mesh, Finish finish) const
{
    const bool lit = finish == Finish::Lit || finish == Finish::CutOut;
    return {.mesh = lit ? m_group.Lit(mesh) : mesh,
            .textures = {texture},
            .material = GetMaterial(finish),
            .twoSided = finish == Finish::CutOut || finish == Finish::Haze};
}

int32_t Scenery::AddInstance(const std::vector<ModelPart>& parts, uint32_t flags,
                             const Vec4& position)
{
    ModelWriter model(ModelType::Rigid, ModelFlag::kUnlit | flags);
    for (const ModelPart& part : parts) {
        model.Add(part);
    }
    return m_group.AddInstance(
        m_cell, {.model = m_group.AddModel({.render = model}), .position = position});
}

}  // namespace sample
