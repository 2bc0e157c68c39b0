#include "sample/places/Map.h"

#include "game/ui/map/BaseMapCameraScript.h"
#include "sample/places/Plan.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/map/LevelMapManager.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

constexpr float kSize = 24;

struct IconLook {
    Mesh shape;
    Vec4 colour;
};

}  // namespace

void AddMapIcons(BundleWriter& bundle)
{
    const Mesh pin = Mesh::Cylinder(0, kSize, 3 * kSize, 6);
    const Mesh spike = Mesh::Cylinder(kSize, 0, 2 * kSize, 4);
    const Mesh ball = Mesh::Sphere(kSize, 8);
    const Mesh block = Mesh::Box({-kSize, -kSize, 0}, {kSize, kSize, 2 * kSize});
    const IconLook looks[kMapIconCount] = {
        {pin, {1, 1, 1, 1}},             // Marker
        {ball, {0.3f, 1, 0.3f, 1}},      // Animals
        {ball, {1, 0.9f, 0.2f, 1}},      // Powerup
        {block, {0.8f, 0.5f, 0.2f, 1}},  // Door
        {block, {0.2f, 0.9f, 1, 1}},     // Switch
        {spike, {1, 0.6f, 0.1f, 1}},     // Security
        {spike, {1, 0.2f, 0.2f, 1}},     // Enemy
        {ball, {0.7f, 0.7f, 0.7f, 1}},   // Mouse
        {pin, {1, 0.3f, 1, 1}},          // Signal
        {pin, {0.3f, 0.5f, 1, 1}},       // MapStation
    };

    for (size_t i = 0; i < kMapIconCount; ++i) {
        String name = kMapIconModels[i];
        name.ToLower();
        ModelWriter model(ModelType::Rigid, ModelFlag::kUnlit);
        model.Add({.mesh = looks[i].shape.Painted(looks[i].colour)});
        bundle.Add(ModelManager::kTag, name.CStr(), ModelSpec{.render = model}.Payload());
    }
}

LevelMapWriter MakeFacilityMap()
{
    LevelMapWriter map(game::kFacilityMapName);
    for (const char* region : {kAbbey, kGarden, kYard}) {
        Box3 box = Box3::Empty();
        for (const Room& room : kRooms) {
            if (std::string_view(room.region) == region) {
                box.AddPoint(room.box.min);
                box.AddPoint(room.box.max);
            }
        }
        const Vec4 corner = WithZ(box.min, 0), size = box.max - box.min;
        const Vec4 east = kAxisX * size.x, north = kAxisY * size.y;
        const ModelWriter floor =
            ModelWriter(ModelType::Rigid, ModelFlag::kUnlit).Add({Mesh::Grid({}, east, north)});
        map.Add({.name = region, .position = corner, .outline = floor})
            .EdgeLoop({corner, corner + east, corner + east + north, corner + north});
    }
    return map;
}

LevelMapWriter MakeLevelMap()
{
    LevelMapWriter map(kLevel);
    for (const Room& room : kRooms) {
        const Vec4 corner = room.box.min, size = room.box.max - room.box.min;
        const Vec4 east = kAxisX * size.x, north = kAxisY * size.y;
        const ModelWriter floor =
            ModelWriter(ModelType::Rigid, ModelFlag::kUnlit).Add({Mesh::Grid({}, east, north)});
        map.Add({.name = room.name, .cells = {room.name}, .position = corner, .outline = floor})
            .EdgeLoop({corner, corner + east, corner + east + north, corner + north});
    }
    return map;
}

}  // namespace sample
