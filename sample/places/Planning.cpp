/*
 * Supplies the data that creatures plan their paths by, in two ways. The abbey's nodes, links and
 * cells are written by hand into its plan file, while the garden and the yard get empty plan files
 * and, in their regions, helper actors whose properties describe the nodes to lay. The files go to
 * a bundle and the helpers to a region writer, so the garden and the yard each need both calls.
 */
#include "sample/places/Planning.h"

#include "sample/Creatures.h"
#include "sample/places/Plan.h"
#include "tests/support/planner/PlanWriter.h"

#include <cmath>
#include <set>

namespace sample {
namespace {

constexpr const char* kPlanTag = "planinfo";
constexpr float kGridSpacing = 180;
/// Of the block table's cells.
constexpr float kCellWidth = 288;

std::string PlanFileName(const char* region)
{
    return std::string(region) + ".pln";
}

/// A box helper covering the room's floor, a little in from its walls.
void CastBox(RegionWriter& garden, const std::string& name, const Room& room)
{
    // The inset comes off both sides, so the yard's floor of 640 by 960 gives a box of 560 by 880
    // about the same middle.
    constexpr float kInset = 40;
    constexpr float kHeight = 120;
    const Vec4 size = room.box.max - room.box.min - Vec4{2 * kInset, 2 * kInset, 0, 0};
    ActorRecordWriter& actor = garden.Actor(classes::kPlanHelper, name, room.GetMiddle());
    actor.properties.Block().Float(size.x).Float(size.y).Float(kHeight).Float(kGridSpacing);
}

}  // namespace

void AddAbbeyPlan(BundleWriter& bundle)
{
    PlanWriter plan;
    const int southWest = plan.Node(-120, 200, 0);
    const int southEast = plan.Node(120, 200, 0);
    const int fountainWest = plan.Node(-170, kFountain.y, 0);
    const int fountainEast = plan.Node(170, kFountain.y, 0);
    const int northWest = plan.Node(-120, 1050, 0);
    const int northEast = plan.Node(120, 1050, 0);
    const int door = plan.Node(0, 1200, 0);
    const int gallery = plan.Node(0, 1440, 0);
    const int galleryMiddle = plan.Node(320, 1440, 0);
    const int galleryEast = plan.Node(640, 1440, 0);
    const int grottoDoor = plan.Node(kGrottoDoor.x, 1500, 0, "grottodoor");
    plan.Link(southWest, southEast)
        .Link(southWest, fountainWest)
        .Link(southEast, fountainEast)
        .Link(fountainWest, northWest)
        .Link(fountainEast, northEast)
        .Link(northWest, northEast)
        .Link(northWest, door)
        .Link(northEast, door)
        // Through the door by its threshold.
        .Link(door, gallery, 0, {{0, 1200, 0, 0}, {0, kGalleryDoor.y, 0, 0}, {0, 1440, 0, 3}})
        .Link(gallery, galleryMiddle)
        .Link(galleryMiddle, galleryEast)
        .Link(galleryEast, grottoDoor);
    // A cell for every node, at the grid spacing that planning creatures would ask for.
    const Vec4 nodes[] = {
        {-120, 200},          {120, 200}, {-170, kFountain.y}, {170, kFountain.y}, {-120, 1050},
        {120, 1050},          {0, 1200},  {0, 1440},           {320, 1440},        {640, 1440},
        {kGrottoDoor.x, 1500}};
    // The positions above repeat those given to the plan's nodes, so a node that moves must move
    // in both lists. The set writes a cell once even if several nodes share it.
    std::set<std::pair<int, int>> cells;
    for (const Vec4& node : nodes) {
        // Rounding down matters west of x 0: -120 / 288 is about -0.42 and floors to column -1,
        // where a bare cast would give 0.
        cells.emplace(static_cast<int>(std::floor(node.x / kCellWidth)),
                      static_cast<int>(std::floor(node.y / kCellWidth)));
    }
    for (const auto& [x, y] : cells) {
        plan.Cell(x, y, 0, kGridSpacing);
    }
    bundle.Add(kPlanTag, PlanFileName(kAbbey), plan.Write());
}

void AddGardenPlan(BundleWriter& bundle)
{
    bundle.Add(kPlanTag, PlanFileName(kGarden), PlanWriter().Write());
}

void AddYardPlan(BundleWriter& bundle)
{
    bundle.Add(kPlanTag, PlanFileName(kYard), PlanWriter().Write());
}

void CastYardPlanner(RegionWriter& yard)
{
    CastBox(yard, "yardplan", kYardRoom);
}

void CastGardenPlanners(RegionWriter& garden)
{
    CastBox(garden, "grottoplan", kGrotto);
    CastBox(garden, "courtplan", kCourt);

    // From the grotto through the court's door: a chain of nodes that the grids join.
    const Vec4 line[] = {{kCourtDoor.x, kCourtDoor.y + 100, 0, 1}};
    // The actor stands at y 2076, 100 south of the threshold, and its one point lies at y 2276,
    // 100 north of it.
    ActorRecordWriter& actor =
        garden.Actor(classes::kPlanHelperLine, "courtdoorplan", kCourtDoor - Vec4{0, 100, 0, 0});
    TuningWriter& birth = actor.properties;
    birth.Block().U32(std::size(line));
    // The reserved word points at whatever is written next, so the points must follow at once.
    birth.PointHere(birth.Block().ReserveU32());
    for (const Vec4& point : line) {
        birth.Block().Float(point.x).Float(point.y).Float(point.z).Float(point.w);
    }
}

}  // namespace sample
