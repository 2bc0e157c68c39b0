#include "sample/Disc.h"
#include "sample/places/Plan.h"
#include "tests/support/game/save/SaveWriter.h"

namespace sample {

void WriteConfiguration(const Disc& disc)
{
    // Keys with capitals are quoted, since bare words are read in lower case. Once the game runs,
    // the disc serves loose files only with certain endings, of which ".sys" is none.
    disc.Write("vantorel/game.ini", R"({
    symbol "LocaleSet" = english;
    symbol "ArchivePs2" = "vantorel/data.arc";
    symbol gameflowscript = sampleflow;
    symbol "DeathRegion" = limbo;
    symbol "newgame.dat" = "vantorel/newgame.dat";
    symbol "icon.sys" = "vantorel/save.icn";
    int32 maxfps = 60;
}
)");
}

void WriteNewGame(const Disc& disc, const ScriptAssembler& scripts)
{
    constexpr size_t kMapBytes = 4;

    SaveWriter save(scripts);
    save.Level(kLevel, kMapBytes)
        .Region(scripts, kAbbey)
        .Region(scripts, kGarden)
        .Region(scripts, kYard);
    disc.Write("vantorel/newgame.dat", save.GetBytes());
    // The game copies it to the card without reading it.
    disc.Write("vantorel/save.icn", "Vantorel sample\n");
}

}  // namespace sample
