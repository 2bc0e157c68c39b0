/*
 * Builds keyword chunks in memory, loads them into a KeywordTable through LoadBinary and checks
 * what is stored, what is refused and where the input stands afterwards. ElementsOf turns a lookup
 * into a vector that gmock can match. WriteEveryType supplies the chunk that one test loads whole
 * and another damages. A load adds to what the table already holds, so tests that need an empty
 * table make a new one.
 */
#include "core/config/KeywordEntry.h"
#include "core/config/KeywordTable.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/KeywordWriter.h"

#include <gmock/gmock.h>

namespace qelResource {
namespace {

using namespace support;
using testing::ElementsAre;

template <class T>
std::vector<T> ElementsOf(const KeywordTable& table, const char* key)
{
    // A missing key gives an empty vector, just as an entry without elements does. The check of
    // "none" therefore asks the entry itself for its count.
    const KeywordEntry* entry = table.Find(Symbol(key));
    const std::span<const T> elements = entry ? entry->GetElements<T>() : std::span<const T>();
    return {elements.begin(), elements.end()};
}

ChunkWriter WriteEveryType()
{
    ChunkWriter out;
    Keywords()
        .Int8s("color", {255, 0, 128})
        .Int16s("shorts", {-1, 2, 3})
        .Int("count", 1)
        .Floats("none", {})
        .Names("names", {"a", "b", "c"})
        .WideStrings("titles", {u"abc", u"", u"d"})
        .Int("count", -7)
        .Write(out);
    return out;
}

TEST(KeywordChunk, LoadsEveryTypeAndAddsToTheTable)
{
    MemoryInput input(WriteEveryType());
    KeywordTable table;
    table.SetInt(Symbol("earlier"), 5);
    ASSERT_TRUE(table.LoadBinary(input));

    const uint16_t abc[] = {'a', 'b', 'c'};
    EXPECT_THAT(ElementsOf<int32_t>(table, "earlier"), ElementsAre(5));
    EXPECT_THAT(ElementsOf<uint8_t>(table, "color"), ElementsAre(255, 0, 128));
    EXPECT_THAT(ElementsOf<int16_t>(table, "shorts"), ElementsAre(-1, 2, 3));
    // "count" is written twice, as 1 and later as -7. The later value replaces the earlier one
    // instead of joining it.
    EXPECT_THAT(ElementsOf<int32_t>(table, "count"), ElementsAre(-7));
    EXPECT_EQ(table.Find(Symbol("none"))->GetCount(), 0u);
    EXPECT_THAT(ElementsOf<Symbol>(table, "names"),
                ElementsAre(Symbol("a"), Symbol("b"), Symbol("c")));
    EXPECT_THAT(ElementsOf<WString>(table, "titles"),
                ElementsAre(WString(abc, 3), WString(), testing::Property(&WString::GetLength, 1)));
}

TEST(KeywordChunk, LoadsTheOlderFormats)
{
    // clang-format off
    const Bytes bytes = {
        'k', 'e', 'y', 's', 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0,  0, 0, 0x80, 0x3F,  0, 0, 0, 0x40,  0, 0, 0x40, 0x40,  // a vector
        6, 0, 1, 0,  2, 0, 0, 0,                                           // a symbol by index
        'k', 'e', 'y', 's', 0, 0, 0, 0, 33, 0, 0, 0, 1, 0, 0, 0,
        1, 0, 0, 0,
        6, 1, 2, 0,  2, 0, 0, 0,  'H', 'i', 0, 'x', 0,                     // two texts, no padding
    };
    // clang-format on
    const std::string symbols[] = {"size", "kind", "door"};
    MemoryInput input(bytes, symbols);
    KeywordTable table;
    // Each call takes one chunk. The first has 40 bytes: a 16-byte header, 4 + 12 for the vector
    // and 4 + 4 for the symbol. The second has 33: the header, a format word and 4 + 4 + 5 for the
    // texts.
    ASSERT_TRUE(table.LoadBinary(input) && table.LoadBinary(input));
    EXPECT_THAT(ElementsOf<float>(table, "size"), ElementsAre(1, 2, 3));
    EXPECT_THAT(ElementsOf<Symbol>(table, "kind"), ElementsAre(Symbol("door")));
    EXPECT_THAT(ElementsOf<Symbol>(table, "door"), ElementsAre(Symbol("Hi"), Symbol("x")));
}

TEST(KeywordChunk, RefusesWhatItsFormatDoesNotAllowAndGoesOnBehindTheChunk)
{
    // The first two cases are refused for their version or format before an entry is stored. The
    // others store "first" and stop at the code of "second": code 1, for instance, loads as a
    // vector in the older chunk above but not in format 1.
    const struct {
        int32_t version;
        uint32_t format;
        uint8_t code;
        bool keepsFirstEntry;
    } cases[] = {{2, 2, 5, false}, {1, 3, 5, false}, {1, 1, 1, true}, {1, 0, 2, true},
                 {1, 2, 6, true},  {1, 0, 7, true},  {1, 1, 8, true}, {1, 2, 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        ChunkWriter out;
        out.BeginChunk("keywords", c.version).U32(c.format).U8(5).U8(0).Name("first").U32(1);
        out.U8(c.code).U8(0).Name("second").Zeros(12).EndChunk().U32(42);
        MemoryInput input(out);
        KeywordTable table;
        EXPECT_FALSE(table.LoadBinary(input));
        EXPECT_EQ(table.Find(Symbol("first")) != nullptr, c.keepsFirstEntry);
        EXPECT_EQ(table.Find(Symbol("second")), nullptr);
        // A refusal is not a read failure. The input stands behind the chunk and still yields the
        // 42 written there.
        EXPECT_FALSE(input.HasFailed());
        EXPECT_EQ(input.ReadU32(), 42u);
    }
}

TEST(KeywordChunk, SurvivesDamage)
{
    ExpectSurvivesDamage(WriteEveryType(),
                         [](ResourceInput& input) { return KeywordTable().LoadBinary(input); });
}

}  // namespace
}  // namespace qelResource
