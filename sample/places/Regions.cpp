#include "sample/places/Regions.h"

#include "sample/Creatures.h"
#include "sample/Enemies.h"
#include "sample/Feats.h"
#include "sample/Hero.h"
#include "sample/LevelObjects.h"
#include "sample/Motion.h"
#include "sample/Walkers.h"
#include "sample/art/Effects.h"
#include "sample/art/Lettering.h"
#include "sample/art/Sounds.h"
#include "sample/art/Textures.h"
#include "sample/places/LevelEnd.h"
#include "sample/places/Planning.h"
#include "sample/places/Rooms.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/regions/RegionWriter.h"

namespace sample {
namespace {

CellGroupWriter BeginGroup(const char* name, const Colour& ambient)
{
    CellGroupWriter group(name);
    group.SetAmbient(ambient);
    for (const auto& [textureName, texture] : GetTextures()) {
        group.AddTexture(textureName, texture);
    }
    return group;
}

void AddDoor(CellSpec& south, CellSpec& north, const Vec4& threshold)
{
    const float middle = (std::max(south.box->min.x, north.box->min.x) +
                          std::min(south.box->max.x, north.box->max.x)) /
                         2;
    Connect(south, north, {north.name + "door", kDoorWidth, kDoorHeight, threshold.x - middle});
}

/// Places a creature that runs a script of the region's own.
void Cast(RegionWriter& region, const char* creatureClass, const char* script,
          const std::string& name, const Vec4& position, const Vec4& rotation = {})
{
    ActorRecordWriter& actor = region.Actor(creatureClass, name, position);
    actor.groupName = script;
    actor.rotation = rotation;
}

/// They set out on circles about `centre`, which their script knows too.
void CastButterflies(RegionWriter& region, const Vec4& centre, float radius, int count)
{
    for (int i = 0; i < count; ++i) {
        const float angle = kTwoPi * i / count;
        Vec4 offset = {radius * Lerp(0.9f, 1.15f, Scatter(i, 1)), 0, Lerp(50, 84, Scatter(i, 2))};
        VectorRotateZ(offset, angle);
        Cast(region, classes::kButterfly, "flutterer",
             region.GetName() + "wing" + std::to_string(i), centre + offset,
             {0, 0, angle + kHalfPi});
    }
}

RegionWriter PopulateAbbey()
{
    RegionWriter abbey(kAbbey);
    abbey.Actor(classes::kMarker, actors::kEntrance, kEntrance).rotation = kFacingNorth;
    Cast(abbey, classes::kKeeper, "greeter", actors::kGreeter, kGreetingSpot, kFacingSouth);
    Cast(abbey, classes::kSign, "greeting", "greeting", kGreetingSpot);
    Cast(abbey, classes::kKeeper, "raycaster", "warden", kFountain + kAxisX * 160, kFacingNorth);
    Cast(abbey, classes::kMarker, "fountain", "fountain", kFountain);
    Cast(abbey, classes::kSign, "signpost", "signpost", {0, kGallery.box.max.y - 4, 110});
    CastButterflies(abbey, kFountain, 150, 2);
    CastMotion(abbey);
    return abbey;
}

RegionWriter PopulateGarden()
{
    RegionWriter garden(kGarden);
    Cast(garden, classes::kKeeper, "stroller", "gardener", kPond - kAxisX * 262, kFacingSouth);
    Cast(garden, classes::kKeeper, "stroller", "apprentice", kPond + kAxisX * 262, kFacingNorth);
    Cast(garden, classes::kMarker, "cricket", "cricket", kCourtDoor + Vec4{300, 300});
    CastButterflies(garden, kPond, 290, 7);
    // In the south-west corner of the court, out of the sight of one who comes in by the door.
    constexpr Vec4 kSparringSpot = {880, 2260};
    constexpr float kGap = 60;
    Cast(garden, classes::kSparrer, classes::kSparrer, classes::kSparrer, kSparringSpot);
    Cast(garden, classes::kQuintain, classes::kQuintain, classes::kQuintain,
         kSparringSpot + kAxisX * kGap);
    CastGardenPlanners(garden);
    // Before the pond, in the sight of one who comes in, a lever that raises a gate through the
    // signal box that both name.
    constexpr Vec4 kLeverSpot = {1270, 2600};
    Cast(garden, classes::kLever, classes::kLever, classes::kLever, kLeverSpot);
    Cast(garden, classes::kGate, classes::kGate, classes::kGate, kLeverSpot + kAxisX * 100);
    CastWalkers(garden);
    CastLevelObjects(garden);
    CastFeats(garden);
    return garden;
}

RegionWriter PopulateYard()
{
    RegionWriter yard(kYard);
    CastYardPlanner(yard);
    CastYard(yard);
    CastLevelEnd(yard);
    return yard;
}

/// Completes a bundle that has what the region's scripts name, and adds it with those of its cells.
/// `addScriptedClasses` adds classes whose scripts are of the package "creatures", which the bundle
/// must bring before them.
void AddRegion(ArchiveWriter& archive, BundleWriter bundle, RegionWriter region,
               const CellGroupWriter& group, const ScriptAssembler& scripts,
               void (*addScriptedClasses)(BundleWriter&) = nullptr)
{
    // What the code bundle brings goes when it closes: the effects that scripts name come with
    // them.
    AddParticleEffects(bundle);
    AddCreatureClasses(bundle, scripts);
    if (addScriptedClasses) {
        addScriptedClasses(bundle);
    }
    scripts.AddTo(bundle, region.GetName());
    group.AddGroupTo(bundle);
    region.Package(region.GetName()).CellGroup(group.GetName()).AddTo(bundle);
    archive.Add(region.GetName(), bundle.GetBytes());
    group.AddCellBundlesTo(archive);
}

}  // namespace

void AddRegions(ArchiveWriter& archive, const ScriptAssembler& scripts)
{
    CellGroupWriter abbey = BeginGroup(kAbbey, Rgb(0.2f, 0.19f, 0.28f));
    CellGroupWriter garden = BeginGroup(kGarden, Rgb(0.2f, 0.21f, 0.33f));
    CellSpec& hall = AddHall(abbey);
    CellSpec& gallery = AddGallery(abbey);
    CellSpec& grotto = AddGrotto(garden);
    CellSpec& court = AddCourt(garden);
    AddDoor(hall, gallery, kGalleryDoor);
    AddDoor(gallery, grotto, kGrottoDoor);
    AddDoor(grotto, court, kCourtDoor);
    CellGroupWriter yard = BeginGroup(kYard, Rgb(0.22f, 0.16f, 0.22f));
    AddDoor(court, AddYard(yard), kYardDoor);

    BundleWriter abbeyBundle;
    AddFont(abbeyBundle);
    AddFountainSound(abbeyBundle);
    AddAbbeyPlan(abbeyBundle);
    AddRegion(archive, abbeyBundle, PopulateAbbey(), abbey, scripts);

    BundleWriter gardenBundle;
    AddCricketSound(gardenBundle);
    AddSparringSounds(gardenBundle);
    AddSparringClasses(gardenBundle);
    AddPlanningClasses(gardenBundle);
    AddGardenPlan(gardenBundle);
    AddSignalSounds(gardenBundle);
    AddSignalClasses(gardenBundle);
    AddLevelObjectClasses(gardenBundle);
    AddLevelObjectGeometry(garden, court);
    AddFeatGeometry(garden, grotto);
    AddFeatClasses(gardenBundle);
    AddRegion(archive, gardenBundle, PopulateGarden(), garden, scripts);

    BundleWriter yardBundle;
    // The way out's sign has the abbey's lettering, which a game continued at the yard's
    // checkpoint has not loaded.
    AddFont(yardBundle);
    AddPlanningClasses(yardBundle);
    AddYardPlan(yardBundle);
    AddYardClasses(yardBundle);
    AddRegion(archive, yardBundle, PopulateYard(), yard, scripts);

    // The game keeps this one loaded from the start, and with it the heroes' classes, so that the
    // hero outlives the regions that it walks through.
    RegionWriter limbo(kLimbo);
    limbo.Actor(classes::kHero, actors::kHero, kEntrance).rotation = kFacingNorth;
    limbo.Actor(classes::kMouse, classes::kMouse, kEntrance - Vec4{0, 0, kHall.box.max.z});
    AddRegion(archive, BundleWriter(), limbo, BeginGroup(kLimbo, Rgb(0, 0, 0)), scripts,
              AddHeroClass);
}

}  // namespace sample
