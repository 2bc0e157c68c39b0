#include "sample/Disc.h"

namespace sample {

void WriteConfiguration(const Disc& disc)
{
    // Keys with capitals are quoted, since bare words are read in lower case.
    disc.Write("vantorel/game.ini", R"({
    symbol "LocaleSet" = english;
    symbol "ArchivePs2" = "vantorel/data.arc";
    int32 maxfps = 60;
}
)");
}

}  // namespace sample
