/*
 * Writes the sample disc into the directory named on the command line, as a job on the game
 * thread. The scripts are gathered in one assembler, from which the archive and the new game are
 * then both written.
 */
#include "game/bindings/GameNativeTypes.h"
#include "natives/EngineNativeTypes.h"
#include "platform/kernel/GameThread.h"
#include "sample/Disc.h"
#include "sample/Feats.h"
#include "sample/LevelObjects.h"
#include "sample/places/Map.h"
#include "sample/scripts/Scripts.h"

#include <cstdio>
#include <cstdlib>

namespace sample {
namespace {

void WriteDisc(const Disc& disc)
{
    ScriptAssembler scripts;
    const NativePackages natives(scripts, {GetEngineNativeTypes(), game::GetGameNativeTypes()});
    SetLevelObjectSettings(natives);
    SetFeatSettings(natives);
    AssembleGameScripts(scripts, natives);
    AssembleSurfaceTable(scripts);
    AssembleRegionScripts(scripts);
    AssembleHeroScripts(scripts, natives);
    AssembleInterfaceScripts(scripts, natives);
    AssembleFrontEndScripts(scripts);

    // `scripts` must be complete by now, since the archive and the new game take it as it stands.
    WriteConfiguration(disc);
    WriteArchive(disc, scripts);
    WriteNewGame(disc, scripts);
    for (const LevelMapWriter& map : {MakeLevelMap(), MakeFacilityMap()}) {
        disc.Write(map.GetPath(), map.GetBytes());
    }
}

}  // namespace
}  // namespace sample

int main(int argc, char** argv)
{
    // The program's own name counts too, so 2 means one argument.
    if (argc != 2) {
        std::fputs("Usage: write_sample_disc DIR\n", stderr);
        return EXIT_FAILURE;
    }
    return host::RunOnGameThread([argv] {
        sample::WriteDisc(sample::Disc(argv[1]));
        return EXIT_SUCCESS;
    });
}
