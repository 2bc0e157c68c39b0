/*
 * Checks the game's archive from both sides: in process, with the sample disc's own settings, and
 * as a separate program given an archive that cannot be read.
 */
#include "core/config/Settings.h"
#include "files/tuning/TuningDataLoader.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/game/GameProcess.h"

#include <gmock/gmock.h>

namespace support {
namespace {

TEST(Archive, TheSampleConfigurationNamesOneWithTheCodeBundle)
{
    const StreamFixture streams;
    std::filesystem::copy(GetSampleDisc(), streams.GetDiscFolder(),
                          std::filesystem::copy_options::recursive);
    Settings settings;
    ASSERT_TRUE(settings.LoadFile("vantorel/game.ini"));
    StreamManager::Get().OpenArchive(settings.GetSymbol("ArchivePs2"_sym), "english"_sym);

    // The loader is constructed before the bundle is streamed, and the lookup below goes through
    // this same object.
    TuningDataLoader loader;
    const auto loaded =
        streams.StreamFile(ResourcePathManager::Get().MakePath(PathKind::Region, "Code"));
    EXPECT_NE(loader.Find("rumbleDataBase"_sym), nullptr);
}

TEST(Archive, TheGameReportsADamagedOneAndRunsWithoutIt)
{
    const TempStorage storage;
    storage.AddDiscFile("vantorel/game.ini", R"({ symbol "ArchivePs2" = "cut.arc"; })");
    // Eight bytes in all: version 1, then a table size of 1000 that the file is far too short to
    // hold.
    storage.AddDiscFile("cut.arc", ChunkWriter().U32(1).U32(1000).GetBytes());

    const GameResult result =
        GameProcess(storage.GetHostFolder(),
                    {"--headless", "--frames", "2", "--disc", storage.GetDiscFolder()})
            .Wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.output, testing::HasSubstr("Failed while loading the table of contents"));
}

}  // namespace
}  // namespace support
