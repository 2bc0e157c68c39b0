#include "files/tuning/TuningDataLoader.h"
#include "sample/Disc.h"
#include "sample/MapIcons.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/files/TuningWriter.h"

namespace sample {
namespace {

/// What the game loads at start-up and keeps throughout.
BundleWriter MakeCodeBundle()
{
    BundleWriter bundle;
    // An empty block is a database without effects.
    bundle.Add(TuningDataLoader::kTag, "rumbleDataBase", TuningWriter().GetPayload());
    AddMapIcons(bundle);
    return bundle;
}

}  // namespace

void WriteArchive(const Disc& disc)
{
    ArchiveWriter archive;
    archive.Add("code", MakeCodeBundle().GetBytes());
    disc.Write("vantorel/data.arc", archive.GetBytes());
}

}  // namespace sample
