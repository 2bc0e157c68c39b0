#include "sample/places/Map.h"

#include "game/ui/map/BaseMapCameraScript.h"
#include "sample/Enemies.h"
#include "sample/Feats.h"
#include "sample/places/LevelEnd.h"
#include "sample/places/Plan.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/map/LevelMapManager.h"
#include "world/models/ModelManager.h"

#include <algorithm>
#include <span>

namespace sample {
namespace {

constexpr float kIconSize = 32;

/// A room's floor is drawn this much smaller on each side than the room, so that the walls' lines
/// lie round it and neighbours stand apart.
constexpr float kFloorInset = 20;
/// The map's dark ground lies about the floors, in their plane, and reaches this far beyond each
/// room, so that the map reads against whatever the world shows behind it. The map is drawn in a
/// thin slice of depth, in which nothing could lie over anything else near it without a fight.
constexpr float kGroundMargin = 200;
constexpr Vec4 kGroundColour = {0.04f, 0.06f, 0.12f, 1};
/// The walls' lines stand this high over the floors, far enough for the depth to tell them apart.
constexpr float kWallHeight = 40;
/// Icons stand on the floors.
constexpr float kIconHeight = 2;

/// The outline model's part that the map colours by the section's state (selected, the hero's,
/// visited, or none of these), and the part that keeps its own colour.
constexpr uint8_t kStateGroup = 0;
constexpr uint8_t kGroundGroup = 1;

Box3 Grown(const Box3& box, float by)
{
    const Vec4 step = {by, by, 0, 0};
    return {box.min - step, box.max + step};
}

bool HoldsInPlan(const Box3& box, const Vec4& point)
{
    return point.x >= box.min.x && point.x < box.max.x && point.y >= box.min.y &&
           point.y < box.max.y;
}

/// The ground of each box: the plan is cut along every edge of the floors and of their margins,
/// and each piece within a margin that no floor covers goes to the first box whose margin holds
/// it, so that no two pieces overlap.
std::vector<Mesh> MakeGrounds(std::span<const Box3> boxes)
{
    std::vector<float> xs, ys;
    for (const Box3& box : boxes) {
        for (const float by : {-kFloorInset, kGroundMargin}) {
            const Box3 edge = Grown(box, by);
            xs.insert(xs.end(), {edge.min.x, edge.max.x});
            ys.insert(ys.end(), {edge.min.y, edge.max.y});
        }
    }
    for (std::vector<float>* cuts : {&xs, &ys}) {
        std::ranges::sort(*cuts);
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    std::vector<Mesh> grounds(boxes.size());
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const Vec4 corner = {xs[i], ys[j], 0, 1};
            const Vec4 middle = {(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2, 0, 1};
            const auto onFloor = [&](const Box3& box) {
                return HoldsInPlan(Grown(box, -kFloorInset), middle);
            };
            const auto inMargin = [&](const Box3& box) {
                return HoldsInPlan(Grown(box, kGroundMargin), middle);
            };
            const auto owner = std::ranges::find_if(boxes, inMargin);
            if (owner == boxes.end() || std::ranges::any_of(boxes, onFloor)) {
                continue;
            }
            Mesh& ground = grounds[owner - boxes.begin()];
            ground = ground.With(
                Mesh::Grid(corner, kAxisX * (xs[i + 1] - xs[i]), kAxisY * (ys[j + 1] - ys[j])));
        }
    }
    return grounds;
}

/// For each box, a floor plate in its section's colour and its share of the dark ground, about the
/// middle of its floor.
std::vector<ModelWriter> MakeOutlines(std::span<const Box3> boxes)
{
    const std::vector<Mesh> grounds = MakeGrounds(boxes);
    std::vector<ModelWriter> outlines;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box3 floor = Grown(boxes[i], -kFloorInset);
        const Vec4 middle = Horizontal(floor.min + floor.max) / 2;
        const Vec4 size = floor.max - floor.min;
        const Mesh plate = Mesh::Grid(WithZ(floor.min, 0), kAxisX * size.x, kAxisY * size.y);
        ModelWriter& outline = outlines.emplace_back(ModelType::Rigid, ModelFlag::kUnlit);
        outline.Add({.mesh = plate.Moved(-middle), .group = kStateGroup});
        if (!grounds[i].vertices.empty()) {
            outline.Add(
                {.mesh = grounds[i].Moved(-middle).Painted(kGroundColour), .group = kGroundGroup});
        }
    }
    return outlines;
}

struct IconLook {
    Mesh shape;
    Vec4 colour;
};

/// The doorways, each in the north wall of one room and the south wall of the next.
constexpr Vec4 kDoors[] = {kGalleryDoor, kGrottoDoor, kCourtDoor, kYardDoor};

/// The lines of a wall from `from` to `to` along x at height y, broken where a door stands in it.
void AddWallAlongX(std::vector<Vec4>& lines, float from, float to, float y)
{
    std::vector<std::pair<float, float>> gaps;
    for (const Vec4& door : kDoors) {
        if (door.y == y && door.x > from && door.x < to) {
            gaps.emplace_back(door.x - kDoorWidth / 2, door.x + kDoorWidth / 2);
        }
    }
    std::ranges::sort(gaps);
    float start = from;
    for (const auto& [gapStart, gapEnd] : gaps) {
        lines.push_back({start, y, kWallHeight, 1});
        lines.push_back({gapStart, y, kWallHeight, 1});
        start = gapEnd;
    }
    lines.push_back({start, y, kWallHeight, 1});
    lines.push_back({to, y, kWallHeight, 1});
}

/// The room's walls as lines, with its doorways left open.
std::vector<Vec4> DrawWalls(const Box3& box)
{
    std::vector<Vec4> lines;
    AddWallAlongX(lines, box.min.x, box.max.x, box.min.y);
    AddWallAlongX(lines, box.min.x, box.max.x, box.max.y);
    for (const float x : {box.min.x, box.max.x}) {
        lines.push_back({x, box.min.y, kWallHeight, 1});
        lines.push_back({x, box.max.y, kWallHeight, 1});
    }
    return lines;
}

Vec4 OnTheFloor(const Vec4& point)
{
    return {point.x, point.y, kIconHeight, 1};
}

/// What the room holds that the map shows by an icon. A section's first item is never drawn, so the
/// list starts with one that stands for the room itself.
std::vector<MapSectionWriter::Item> ListItems(const Room& room)
{
    std::vector<MapSectionWriter::Item> items = {{MapIcon::Marker, OnTheFloor(room.GetMiddle())}};
    for (const Vec4& door : kDoors) {
        // A doorway is shown in the room that it leads out of.
        if (door.y == room.box.max.y && door.x > room.box.min.x && door.x < room.box.max.x) {
            items.push_back({MapIcon::Door, OnTheFloor(door)});
        }
    }
    const struct {
        MapIcon icon;
        Vec4 at;
    } things[] = {
        {MapIcon::Switch, kTurretSpot},     {MapIcon::Switch, kWinchSpot},
        {MapIcon::Enemy, kBruteSpots[0]},   {MapIcon::Enemy, kBruteSpots[1]},
        {MapIcon::Enemy, kBruteSpots[2]},   {MapIcon::Enemy, kImpPen},
        {MapIcon::Security, kLookoutPerch},
    };
    for (const auto& [icon, at] : things) {
        if (HoldsInPlan(room.box, at)) {
            items.push_back({icon, OnTheFloor(at)});
        }
    }
    return items;
}

/// The checkpoint and the way out, by name.
std::vector<MapSectionWriter::Marker> ListMarkers(const Room& room)
{
    std::vector<MapSectionWriter::Marker> markers;
    for (const auto& [name, at] :
         {std::pair{"checkpoint", kCheckpoint}, std::pair{"wayout", kWayOut}}) {
        if (HoldsInPlan(room.box, at)) {
            markers.push_back({.name = name, .position = OnTheFloor(at)});
        }
    }
    return markers;
}

}  // namespace

void AddMapIcons(BundleWriter& bundle)
{
    const Mesh pin = Mesh::Cylinder(0, kIconSize, 3 * kIconSize, 6);
    const Mesh spike = Mesh::Cylinder(kIconSize, 0, 2 * kIconSize, 4);
    const Mesh ball = Mesh::Sphere(kIconSize, 8).Moved({0, 0, kIconSize});
    const Mesh block = Mesh::Box({-kIconSize, -kIconSize, 0}, {kIconSize, kIconSize, kIconSize});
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
    const char* const regions[] = {kAbbey, kGarden, kYard};
    std::vector<Box3> boxes;
    for (const char* region : regions) {
        Box3& box = boxes.emplace_back(Box3::Empty());
        for (const Room& room : kRooms) {
            if (std::string_view(room.region) == region) {
                box.AddPoint(WithZ(room.box.min, 0));
                box.AddPoint(WithZ(room.box.max, 0));
            }
        }
    }
    std::vector<ModelWriter> outlines = MakeOutlines(boxes);
    LevelMapWriter map(game::kFacilityMapName);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box3& box = boxes[i];
        const Vec4 lift = kAxisZ * kWallHeight;
        const Vec4 corner = box.min + lift, size = box.max - box.min;
        const Vec4 east = kAxisX * size.x, north = kAxisY * size.y;
        map.Add({.name = regions[i],
                 .nameKeyword = regions[i],
                 .position = Horizontal(box.min + box.max) / 2,
                 .outline = std::move(outlines[i])})
            .EdgeLoop({corner, corner + east, corner + east + north, corner + north});
    }
    return map;
}

/// The map finds the room nearest to its middle by the rooms' places, which are their middles.
LevelMapWriter MakeLevelMap()
{
    std::vector<Box3> boxes;
    for (const Room& room : kRooms) {
        boxes.push_back(room.box);
    }
    std::vector<ModelWriter> outlines = MakeOutlines(boxes);
    LevelMapWriter map(kLevel);
    for (size_t i = 0; i < kRooms.size(); ++i) {
        const Room& room = kRooms[i];
        map.Add({.name = room.name,
                 .nameKeyword = room.name,
                 .cells = {room.name},
                 .position = room.GetMiddle(),
                 .outline = std::move(outlines[i]),
                 .edgePoints = DrawWalls(room.box),
                 .markers = ListMarkers(room),
                 .items = ListItems(room)});
    }
    return map;
}

}  // namespace sample
