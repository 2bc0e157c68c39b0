/*
 * Builds the sample's packed archive in memory and writes it through Disc. The start-up resources
 * are gathered in one bundle, the "code" entry, and the movie, the regions and the two interface
 * packages are added beside it. The order within that bundle matters: scripts go in before the
 * classes that name them, and the creature classes before the cinematic that shows a keeper. The
 * scripts come from the one assembler that the caller passes in.
 */
#include "files/tuning/TuningDataLoader.h"
#include "sample/Cinematic.h"
#include "sample/Creatures.h"
#include "sample/Disc.h"
#include "sample/LevelObjects.h"
#include "sample/Movie.h"
#include "sample/art/Effects.h"
#include "sample/art/Lettering.h"
#include "sample/art/Sounds.h"
#include "sample/places/Map.h"
#include "sample/places/Plan.h"
#include "sample/places/Regions.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/files/KeywordWriter.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

/// The interface's font, texts and emblem, which its widgets' script types start from.
void AddInterfaceResources(BundleWriter& bundle)
{
    AddFont(bundle, kInterfaceFont);
    // Each pair is a key and its text. Adjacent literals are joined without a gap, so the first
    // piece of a split text has to end in a space: "FIND THE " and "WAY OUT" would otherwise run
    // together.
    bundle.Add("strtable", kInterfaceTexts,
               WriteStringTable({{"welcome", "WELCOME TO THE ABBEY. WALK UP THE HALL AND FIND THE "
                                             "WAY OUT BEYOND THE COURT."},
                                 {"welcomeback", "BACK AT THE CHECKPOINT. THE WAY OUT IS AT THE "
                                                 "FAR END OF THE YARD."},
                                 {"runagain", "NO LIVES LEFT. THE RUN STARTS AGAIN FROM THE HALL."},
                                 {"complete", "YOU HAVE FOUND THE WAY OUT. WELL DONE!"},
                                 {"mission", "MISSION: FIND THE WAY OUT"},
                                 {"resume", "RESUME"},
                                 {"options", "OPTIONS"},
                                 {"quit", "QUIT"},
                                 {"title", "VANTOREL"},
                                 {"tagline", "THE ABBEY AND ITS GARDEN"},
                                 {"newgame", "NEW GAME"},
                                 {"continue", "CONTINUE"},
                                 {"unreadable", "THE SAVED GAME CANNOT BE READ"},
                                 {"unsaved", "THE GAME COULD NOT BE SAVED"},
                                 {"choose", "UP DOWN OR W S: MOVE - CROSS OR K: CHOOSE"},
                                 {"volume", "VOLUME"},
                                 {"maphint", "SQUARE J: FACILITY - SELECT BACKSPACE: CLOSE"},
                                 {"hall", "THE HALL"},
                                 {"gallery", "THE GALLERY"},
                                 {"grotto", "THE CRYSTAL GROTTO"},
                                 {"court", "THE COURT"},
                                 {"yard", "THE YARD"},
                                 {"abbey", "THE ABBEY"},
                                 {"garden", "THE GARDEN"}}));
    // The box is centred on the origin, 12 units a side, so that the emblem turns about its own
    // middle.
    const ModelWriter emblem = ModelWriter().Add(
        {.mesh = Mesh::Box({-6, -6, -6}, {6, 6, 6}).Painted(Rgb(1, 0.75f, 0.2f))});
    bundle.Add(ModelManager::kTag, kInterfaceModel, ModelSpec{emblem}.Payload());
}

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
    AddInterfaceResources(bundle);

    // The plain creature classes below name "native/creaturescript", so the native package has to
    // be in the bundle before them.
    for (const char* package : {"native", "camera", "global", kTunePackage}) {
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
    for (const char* package : {kInterfacePackage, kFrontEndPackage}) {
        // A fresh writer for each turn keeps the second package's bundle free of the first one's
        // scripts.
        BundleWriter interface;
        scripts.AddTo(interface, package);
        archive.Add(package, interface.GetBytes());
    }
    // WriteConfiguration gives the game this same path as "ArchivePs2"; the two have to change
    // together.
    disc.Write("vantorel/data.arc", archive.GetBytes());
}

}  // namespace sample
