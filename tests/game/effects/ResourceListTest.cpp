/*
 * Checks the parsing of texts that list textures or effects, and the test of a segment against a
 * sphere. A text holds names between commas, and for textures an entry such as "fx*1-3" stands for
 * a numbered range. The tests first count what a text yields, then load resources and see which of
 * them each name finds.
 */
#include "game/effects/ResourceLists.h"
#include "render/pixmap/Pixmap.h"
#include "tests/game/effects/GameEffectTest.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/render/PixmapWriter.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using ResourceListTest = GameEffectTest;

TEST_F(ResourceListTest, TextureListsCountTheirPieces)
{
    // A range yields last - first + 1 entries: "fx*1-12" gives 12, and "a,fx*0-1" gives 1 + 2 = 3.
    // An empty name between commas keeps its place, but a reversed or malformed range yields
    // nothing. The limit is 1000 entries, so 0-1000 with its 1001 is refused. Spaces and a plus
    // sign before a number are accepted.
    const struct {
        const char* text;
        int32_t count;
    } cases[] = {
        {"fx", 1},
        {"fx*1-3", 3},
        {"fx*1-12", 12},
        {"a,,b", 3},
        {"fx*3-1", 0},
        {"fx*a-b", 0},
        {"fx*2", 0},
        {"a,fx*0-1", 3},
        {"fx*1-100", 100},
        {"", 0},
        {"fx*-2147483648-5", 0},
        {"fx*99999999999-1", 0},
        {"fx*1-", 0},
        {"fx*2-3", 2},
        {"fx* 2- +3", 2},
        {"fx*1-1000", 1000},
        {"fx*0-1000", 0},  // a longer range is taken for damaged data
    };
    for (const auto& [text, count] : cases) {
        PixmapList list;
        ParsePixmapList(list, text);
        EXPECT_EQ(list.GetCount(), count) << text;
    }
}

TEST_F(ResourceListTest, ARangeNamesItsTexturesWithTwoDigitsFromTen)
{
    // Holds the textures for the whole test, so that they are still there when the lists look them
    // up by name.
    std::vector<RefPtr<RefCounted>> loaded;
    for (const char* name :
         {"fx1", "fx2", "fx3", "fx01", "fx09", "fx10", "fx12", "fx99", "fx100"}) {
        support::MemoryInput input(
            support::WritePixmap(support::TextureWriter(support::Image(2, 2, {}))));
        loaded.push_back(PixmapManager::Get().Load(input, Symbol(name)));
    }
    const auto names = [](const char* text) {
        PixmapList list;
        ParsePixmapList(list, text);
        std::vector<std::string> found;
        for (const RefPtr<Pixmap>& pixmap : list) {
            found.push_back(pixmap ? pixmap->GetName().GetText() : "none");
        }
        return found;
    };
    EXPECT_THAT(names("fx*1-3"), testing::ElementsAre("fx1", "fx2", "fx3"));
    // The end of the range sets the width for all of it: up to 12 the first name is "fx01", not
    // the "fx1" that is loaded too.
    const std::vector<std::string> twelve = names("fx*1-12");
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve[0], "fx01");
    EXPECT_EQ(twelve[8], "fx09");
    EXPECT_EQ(twelve[9], "fx10");
    EXPECT_EQ(twelve[11], "fx12");
    EXPECT_THAT(names("fx*99-100"), testing::ElementsAre("fx99", "fx100"));
}

TEST_F(ResourceListTest, EffectListsFindLoadedEffectsOnly)
{
    EffectType& spark = Load("spark");
    EffectTypeList list;
    ParseEffectList(list, "spark,nosuch");
    // A name that finds nothing keeps its place as a null entry, so positions in the list match
    // those in the text.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0].Get(), &spark);
    EXPECT_EQ(list[1].Get(), nullptr);

    const EffectTypeList copy = list;
    EXPECT_EQ(copy[0].Get(), &spark) << "a copy holds what it lists, too";

    // Parsing replaces what the list held: the two entries from before are gone.
    ParseEffectList(list, "");
    EXPECT_EQ(list.GetCount(), 0) << "an empty text names nothing, not one empty name";
}

TEST(SegmentNearSphere, CountsOnlyWhatLiesAheadOfTheStart)
{
    // The segment is an offset from the start, not an end point. Past its end the sphere's radius
    // still counts: a centre at 11 is 1 away and near, one at 13 is 3 away and not. A centre at -1
    // lies behind the start and is refused, though only 1 away. A segment of no length is near
    // nothing.
    const Vec4 start{0, 0, 0, 1};
    const struct {
        Vec4 segment, centre;
        float radius;
        bool near;
    } cases[] = {
        {{10, 0, 0, 0}, {5, 1, 0, 1}, 2, true},    {{10, 0, 0, 0}, {5, 3, 0, 1}, 2, false},
        {{10, 0, 0, 0}, {11, 0, 0, 1}, 2, true},   {{10, 0, 0, 0}, {13, 0, 0, 1}, 2, false},
        {{10, 0, 0, 0}, {-1, 0, 0, 1}, 2, false},  {{0, 0, 0, 0}, {0, 0, 0, 1}, 2, false},
        {{10, 0, 0, 0}, {0.5f, 0, 0, 1}, 2, true},
    };
    for (const auto& [segment, centre, radius, near] : cases) {
        EXPECT_EQ(SegmentNearSphere(start, segment, centre, radius), near) << centre.x;
    }
}

}  // namespace
}  // namespace game
