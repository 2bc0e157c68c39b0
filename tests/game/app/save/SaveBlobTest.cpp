/*
 * Pins the layout of a save file byte by byte and checks that the parser refuses whatever does not
 * fit it. A file is a header block followed by chunks, and each block ends in a check word over
 * its other bytes. The tests either damage bytes and leave the check words stale, or reseal the
 * blocks so that only the layout checks can catch the fault. Accepted files are changed through
 * the blob and compared with the bytes of an independent writer.
 */
#include "game/app/save/SaveBlob.h"

#include "core/util/Crc32.h"
#include "tests/support/files/Damage.h"
#include "tests/support/game/save/SaveWriter.h"

#include <gmock/gmock.h>

#include <cstring>

namespace game {
namespace {

using namespace support;

// Gives null when the bytes are refused.
std::unique_ptr<SaveBlob> Parse(const Bytes& bytes)
{
    ByteBuffer buffer(bytes.size());
    std::ranges::copy(bytes, buffer.GetData());
    return SaveBlob::Parse(buffer);
}

Bytes ToBytes(SaveBlob& blob)
{
    // The check words are brought up to date here, so bytes that are to be compared or parsed
    // again must come through this call.
    const auto bytes = blob.UpdateChecksums();
    return {bytes.begin(), bytes.end()};
}

void SetWord(Bytes& bytes, size_t offset, uint32_t word)
{
    // Copying avoids an unaligned access, since the offset is arbitrary.
    std::memcpy(&bytes[offset], &word, sizeof(word));
}

// The last four bytes of a block hold the checksum of everything before them.
void Seal(Bytes& bytes, size_t offset, size_t size)
{
    SetWord(bytes, offset + size - 4, Crc32(&bytes[offset], size - 4));
}

// One level "ab" and one region "Cd": the header block, then chunks at 64, 88 and 96.
constexpr size_t kHeaderSize = 64;
constexpr std::pair<size_t, size_t> kBlocks[] = {{0, kHeaderSize}, {64, 24}, {88, 8}, {96, 24}};

Bytes SpellOut()
{
    // clang-format off
    Bytes bytes = {
        64, 0, 0, 0,   1, 0, 1, 0,   0, 0, 0x48, 0x42,   7, 0, 0, 0,   0, 0, 0, 0,
        1, 0, 0, 0,    1, 0, 0, 0,
        64, 0, 0, 0,   24, 0, 0, 0,  88, 0, 0, 0,   8, 0, 0, 0,   96, 0, 0, 0,   24, 0, 0, 0,
        4, 'a', 'b', 0,   4, 'C', 'd', 0,
    };
    // clang-format on
    bytes.resize(120);
    bytes[88] = 0b101;
    // Sealing comes last, because any later change would make a check word stale.
    for (const auto& [offset, size] : kBlocks) {
        Seal(bytes, offset, size);
    }
    return bytes;
}

TEST(SaveBlob, ReadsAndWritesTheBytesAsSpelledOut)
{
    SaveWriter writer;
    writer.Region("Cd").levels = {{"ab", {0b101, 0, 0, 0}}};
    writer.percentComplete = 50;
    writer.icon = 7;
    EXPECT_EQ(writer.GetBytes(), SpellOut());

    const auto blob = Parse(SpellOut());
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->GetPercentComplete(), 50);
    EXPECT_EQ(blob->GetRegionName(), "Cd"_sym);
    // Region names are told apart by case, and with one region the only valid index is 0.
    EXPECT_EQ(blob->RegionToIndex("cd"_sym), -1);
    EXPECT_FALSE(blob->IndexToRegion(-1) || blob->IndexToRegion(1));
    EXPECT_EQ(blob->GetRegionData("ab"_sym), nullptr);

    // The assignment changes the writer and the blob at once, so both must again give equal bytes.
    blob->SetIcon(writer.icon = 9);
    EXPECT_EQ(ToBytes(*blob), writer.GetBytes());
    EXPECT_TRUE(Parse(SaveWriter().GetBytes()));
}

TEST(SaveBlob, KeepsALevelsBitsInTheFirstChunkOfItsName)
{
    SaveWriter writer;
    // Two chunks share a name, and only the first is read or written.
    writer.levels = {{"ab", {0b101, 0, 0, 0}}, {"ab", {0xff, 0, 0, 0}}};
    const auto blob = Parse(writer.GetBytes());

    BitArray visited;
    blob->RestoreLevelMap("ab"_sym, visited);
    // 64 is the number of bits in 8 bytes, four of data and four of check word.
    ASSERT_EQ(visited.GetCount(), 64u);
    EXPECT_EQ(visited.GetWords()[0], 0b101u);

    // However long the array has become, the next chunk stays as it is.
    visited.Resize(500);
    // Bit 9 is bit 1 of the second byte, hence 0b10 below. Bit 70 lies beyond the chunk and is
    // dropped.
    visited.Set(9);
    visited.Set(70);
    blob->StoreLevelMap("ab"_sym, visited);
    // No chunk has this name, so nothing is stored, and restoring it later empties the array.
    blob->StoreLevelMap("other"_sym, visited);
    writer.levels[0].data[1] = 0b10;
    EXPECT_EQ(ToBytes(*blob), writer.GetBytes());

    blob->RestoreLevelMap("other"_sym, visited);
    EXPECT_EQ(visited.GetCount(), 0u);
}

TEST(SaveBlob, NoticesAnyChangedOrMissingByte)
{
    const Bytes valid = SpellOut();
    // Every single byte is changed once, and every shorter length is tried, from the empty file
    // on.
    for (size_t i = 0; i < valid.size(); ++i) {
        Bytes changed = valid;
        changed[i] ^= 0x10;
        EXPECT_FALSE(Parse(changed)) << i;
        EXPECT_FALSE(Parse({valid.begin(), valid.begin() + i})) << i;
    }
}

TEST(SaveBlob, RefusesUnsoundLayoutsThatHaveGoodCheckWords)
{
    // Each case replaces one word of the good file. For the chunk that wraps, 0xfffffff0 + 24 is 8
    // in 32 bits, which would pass a plain comparison with the end. For the chunk beyond the end,
    // 96 + 28 = 124 exceeds the file's 120 bytes.
    const struct {
        const char* what;
        size_t offset;
        uint32_t word;
    } cases[] = {
        {"another version", 4, 0x00010002},
        {"counts that wrap", 20, 0xffff'ffff},
        {"a table beyond the header", 24, 3},
        {"a chunk that wraps", 44, 0xffff'fff0},
        {"a chunk beyond the end", 48, 28},
        {"a chunk without a check word", 40, 0},
        {"two chunks in one place", 44, 64},
        {"a name of no length", 52, 0x00'62'61'00},
        {"a name of negative length", 52, 0x00'62'61'fc},
        {"a name beyond the header", 56, 0x00'64'43'05},
        {"a name without an end", 52, 0x63'62'61'04},
        {"entries beyond the global chunk", 64 + 8, 1},
        {"entries beyond a region's chunk", 96 + 12, 0x2000'0000},
    };
    for (const auto& [what, offset, word] : cases) {
        Bytes bytes = SpellOut();
        SetWord(bytes, offset, word);
        // The blocks are sealed at their original places, so the check words are right and the
        // layout alone is at fault.
        for (const auto& [start, size] : kBlocks) {
            Seal(bytes, start, size);
        }
        EXPECT_FALSE(Parse(bytes)) << what;
    }

    // The header block has a good check word too, but storing a map must not overwrite it.
    Bytes bytes = SpellOut();
    // The level's chunk now covers the header itself, from 0 to 64.
    SetWord(bytes, 36, 0);
    SetWord(bytes, 40, kHeaderSize);
    Seal(bytes, 0, kHeaderSize);
    EXPECT_FALSE(Parse(bytes));
}

TEST(SaveBlob, SurvivesDamageThatIsSealedAgain)
{
    ExpectSurvivesDamage(SpellOut(), [](Bytes bytes) {
        for (const auto& [offset, size] : kBlocks) {
            // Damage may also shorten the file, and a block that is cut off cannot be sealed.
            if (offset + size <= bytes.size()) {
                Seal(bytes, offset, size);
            }
        }
        const auto blob = Parse(bytes);
        if (blob) {
            BitArray visited;
            blob->RestoreLevelMap("ab"_sym, visited);
            blob->StoreLevelMap("ab"_sym, visited);
            blob->GetRegionName();
            // Whatever is accepted must still parse after a map has been restored and stored.
            EXPECT_TRUE(Parse(ToBytes(*blob)));
        }
        return blob != nullptr;
    });
}

}  // namespace
}  // namespace game
