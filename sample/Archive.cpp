#include "files/tuning/TuningDataLoader.h"
#include "sample/Cinematic.h"
#include "sample/Creatures.h"
#include "sample/Disc.h"
#include "sample/Movie.h"
#include "sample/art/Effects.h"
#include "sample/art/Sounds.h"
#include "sample/places/Map.h"
#include "sample/places/Plan.h"
#include "sample/places/Regions.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/render/PixmapWriter.h"

namespace sample {
namespace {

/// What the game loads at start-up. Each resource comes after those that it names.
BundleWriter MakeCodeBundle(const ScriptAssembler& scripts)
{
    BundleWriter bundle;
    // An empty block is a database without effects.
    bundle.Add(TuningDataLoader::kTag, "rumbleDataBase", TuningWriter().GetPayload());
    bundle.Add("texture", "$default", WritePixmap(TextureWriter(Image(8, 8, ToRgba(Grey(1))))));
    AddMapIcons(bundle);
    AddMusic(bundle);
    AddParticleEffects(bundle);

    for (const char* package : {"native", "camera", "global"}) {
        scripts.AddTo(bundle, package);
    }
    AddCreatureClasses(bundle, scripts);
    AddLevelKeeperClass(bundle);
    AddCinematic(bundle);
    scripts.AddTo(bundle, "gameflow");
    return bundle;
}

}  // namespace

void WriteArchive(const Disc& disc, const ScriptAssembler& scripts)
{
    ArchiveWriter archive;
    archive.Add("code", MakeCodeBundle(scripts).GetBytes());
    archive.Add(kMovieName, MakeMovie());
    AddRegions(archive, scripts);
    BundleWriter interface;
    scripts.AddTo(interface, kInterfacePackage);
    archive.Add(kInterfacePackage, interface.GetBytes());
    disc.Write("vantorel/data.arc", archive.GetBytes());
}

}  // namespace sample
