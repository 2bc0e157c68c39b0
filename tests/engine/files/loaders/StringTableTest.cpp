/*
 * Loads one small string table through StringTableManager and checks that it is shared while it is
 * held, gone afterwards, and reported if it outlives its manager. The fixture creates the stream
 * manager before the string table manager and destroys them in reverse. Its Load wraps the same
 * payload in a new input for each call, so comparing pointers shows that a second load returns the
 * existing table.
 */
#include "files/loaders/StringTable.h"

#include "files/streams/StreamManager.h"
#include "platform/kernel/Console.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/KeywordWriter.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

using namespace support;

class StringTableTest : public testing::Test {
protected:
    StringTableTest()
    {
        StreamManager::Create();
        StringTableManager::Create();
    }
    ~StringTableTest() override
    {
        StringTableManager::Destroy();
        StreamManager::Destroy();
    }

    RefPtr<RefCounted> Load()
    {
        MemoryInput input(payload);
        return StringTableManager::Get().Load(input, name);
    }

    const ChunkWriter payload = WriteStringTable({{"start", "Press Start"}, {"quit", "Quit"}});
    const Symbol name = "menu"_sym;
    host::ConsoleCapture console;
};

TEST_F(StringTableTest, IsLoadedOnceAndFoundWhileItIsHeld)
{
    {
        const RefPtr<RefCounted> loaded = Load();
        EXPECT_EQ(Load().Get(), loaded.Get());
        const RefPtr<StringTable> table = FindStringTable(StringTableManager::Get(), name);
        ASSERT_EQ(table.Get(), loaded.Get());

        String text;
        EXPECT_TRUE(table->GetString("start"_sym, text));
        EXPECT_FALSE(table->GetString("missing"_sym, text));
        // The failed lookup leaves the text of the one before it in place.
        EXPECT_EQ(text, "Press Start");
    }
    // The block's references are gone, so the table is no longer found, and the failed lookup
    // writes the message checked below.
    EXPECT_FALSE(FindStringTable(StringTableManager::Get(), name));
    EXPECT_TRUE(console.Contains("ResourceType strtable, ResourceName menu"));
}

TEST_F(StringTableTest, OneThatOutlivesItsManagerIsReportedAndLeftAlone)
{
    const RefPtr<RefCounted> table = Load();
    // The fixture's destructor calls Destroy again, so Destroy has to accept a manager that is
    // already gone. The table is released at the end of the test, without its manager.
    StringTableManager::Destroy();
    EXPECT_EQ(console.GetText(),
              "StringTableManager::~StringTableManager: StringTable 'menu' was not removed.\n");
}

TEST_F(StringTableTest, SurvivesDamage)
{
    ExpectLoaderSurvivesDamage(StringTableManager::Get(), payload);
}

}  // namespace
}  // namespace qelResource
