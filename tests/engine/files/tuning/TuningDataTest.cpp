/*
 * Builds tuning payloads, reads them back and checks what survives when they are damaged. A
 * payload is a sized block padded to four bytes, then counted fixups that each turn a field of the
 * block into a pointer within it, then counted references that are resolved by type and name. The
 * tests call ReadPropertyBlock directly, stream bundles through the two loaders, or read the block
 * as the tail of an actor record. Loaders and the reference lookup are global, so the fixture sets
 * them up before a test and takes them down after it.
 */
#include "files/tuning/ActorRecord.h"
#include "files/tuning/TuningDataLoader.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/StreamFixture.h"
#include "tests/support/files/TuningWriter.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

using namespace support;

// The layout that the tests lay over a block: title at offset 0 and values at 4, eight bytes in
// all. Both fields mean something only once a fixup has pointed them into the block.
struct Parameters {
    Ptr32<const char> title;
    Ptr32<const uint16_t> values;
};

struct Sound : RefCounted {};

class TuningDataTest : public testing::Test, public StreamFixture {
protected:
    TuningDataTest()
    {
        StartTuningDataLoader();
        StartDefIntroTuneDataLoader();
        // Only "ring" resolves. Another name yields null, which is how a reference to something
        // absent is made.
        SetTuningReferenceLookup(TuningReference::Sound,
                                 [](const String& name) -> RefPtr<RefCounted> {
                                     return name == "ring" ? new Sound : nullptr;
                                 });
    }
    ~TuningDataTest() override
    {
        // The lookup outlives the fixture unless it is cleared here. The loaders then stop in the
        // reverse of the order in which they started.
        SetTuningReferenceLookup(TuningReference::Sound, nullptr);
        StopDefIntroTuneDataLoader();
        StopTuningDataLoader();
    }

    // Writes eight zero bytes, a fixup that points title at the text placed right after them, and
    // one reference that resolves. The values field gets no fixup. For "title" the block is 8 + 6
    // = 14 bytes, counting the terminator.
    static TuningWriter WriteParameters(std::string_view title)
    {
        TuningWriter tuning;
        tuning.Block().Zeros(sizeof(Parameters));
        tuning.PointHere(offsetof(Parameters, title)).Block().Text(title);
        return tuning.Reference(TuningReference::Sound, "ring");
    }

    // Gives null both when the block is too small to hold Parameters and when no fixup has pointed
    // title, so the tests can compare either case with nullptr.
    static const char* GetTitle(const TuningData& data)
    {
        const auto* parameters = data.GetAs<Parameters>();
        return parameters ? data.GetText(parameters->title) : nullptr;
    }
};

TEST_F(TuningDataTest, ReadsAPayloadSpelledOutInBytes)
{
    // clang-format off
    static constexpr char kBytes[] =
        "\x0F\0\0\0" "????" "????" "\1\0\2\0" "ab\0" "-"
        "\4\0\0\0" "\0\0\0\0" "\x0C\0\0\0"  "\4\0\0\0" "\x08\0\0\0"
                   "\x0C\0\0\0" "\0\0\0\0"  "\x08\0\0\0" "\x0F\0\0\0"  // These two leave the block.
        "\3\0\0\0" "\2\0\0\0ring\0---" "\x09\0\0\0ring\0---" "\2\0\0\0gone\0";
    // clang-format on
    MemoryInput input(Bytes(kBytes, std::end(kBytes) - 1));
    // The block has 15 bytes. The third fixup would patch the four bytes from 12 to 16, and the
    // fourth points at 15, which is already the end; the first two are good and must still be
    // applied.
    DamageRecord damage;
    input.SetDamageListener(&damage);
    const RefPtr<TuningData> data = ReadPropertyBlock(input);
    ASSERT_TRUE(data);
    EXPECT_STREQ(GetTitle(*data), "ab");
    // The fixups begin at 24, 8 bytes each.
    EXPECT_EQ(damage.told,
              (std::vector<std::string>{"a fixup outside its block, which is skipped at 40",
                                        "a fixup outside its block, which is skipped at 48"}));
    // Of the three references only the first counts: the second has "ring" under another type, and
    // the lookup knows no "gone".
    EXPECT_EQ(data->GetReferences().GetCount(), 1u);

    const Ptr32<const uint16_t> values = data->GetAs<Parameters>()->values;
    // The values start at 8, which leaves 7 bytes of the block. Three of two bytes each fit; four
    // would need 8, and the answer is then an empty array, not a shorter one.
    ASSERT_EQ(data->GetArray(values, 3).size(), 3u);
    EXPECT_EQ(data->GetArray(values, 2)[1], 2);
    EXPECT_TRUE(data->GetArray(values, 4).empty());
}

TEST_F(TuningDataTest, ADamagedPayloadLosesOnlyWhatIsDamaged)
{
    // A block of 14 bytes and 2 of padding, one fixup, and one reference: 45 bytes.
    const Bytes whole = WriteParameters("title").GetPayload().GetBytes();
    // The parts are 4 + 14 + 2 bytes for the block, 4 + 8 for the fixup and 4 + 4 + 5 for the
    // reference. The cuts below and the offset of the reference count, 4 + 16 + 12 = 32, rest on
    // this.
    ASSERT_EQ(whole.size(), 45u);
    const std::string cutShort = "tuning data that the payload cuts short, whose rest is left out";
    const struct {
        size_t size;
        // A cut block keeps the bytes that are there: 10 less the 4 of its size gives 6. That is
        // less than the 8 of Parameters, so there is no title to read.
        uint32_t blockSize;
        const char* title;
        uint32_t references;
        std::string told;
    } cases[] = {
        {45, 14, "title", 1, ""},
        {44, 14, "title", 0, cutShort + " at 44"},  // The reference's name is cut short.
        {28, 14, nullptr, 0, cutShort + " at 28"},  // So is the fixup, which points the title.
        {10, 6, nullptr, 0,
         "a block that runs past its payload, which is cut at 0"},  // And the block.
    };
    for (const auto& [size, blockSize, title, references, told] : cases) {
        MemoryInput input(Bytes(whole.begin(), whole.begin() + size));
        DamageRecord damage;
        input.SetDamageListener(&damage);
        const RefPtr<TuningData> data = ReadPropertyBlock(input);
        ASSERT_TRUE(data) << size;
        EXPECT_EQ(data->GetBlockSize(), blockSize) << size;
        EXPECT_STREQ(GetTitle(*data), title) << size;
        EXPECT_EQ(data->GetReferences().GetCount(), references) << size;
        // The first damage is the one that the stream names.
        EXPECT_EQ(damage.told.empty() ? "" : damage.told.front(), told) << size;
    }

    Bytes miscounted = whole;
    constexpr size_t kReferenceCountAt = 32;
    // This is the high byte of a little-endian count, so 1 becomes 0x7F000001. Reading has to stop
    // at the end of the payload and keep the one reference that is there.
    miscounted[kReferenceCountAt + 3] = 0x7F;
    MemoryInput input(miscounted);
    EXPECT_EQ(ReadPropertyBlock(input)->GetReferences().GetCount(), 1u);

    ChunkWriter cut;
    // Drops the terminator of the reference's name, the last byte. Through a loader, too, such a
    // resource is kept with its title.
    cut.Raw(std::span(whole).first(whole.size() - 1));
    const auto loaded = Stream(BundleWriter().Add("tunedata", "cut", cut));
    ASSERT_EQ(loaded->GetResources().GetCount(), 1u);
    EXPECT_STREQ(GetTitle(static_cast<TuningData&>(*loaded->GetResources()[0])), "title");
}

TEST_F(TuningDataTest, EachLoaderKnowsANameWhileSomethingHoldsIt)
{
    auto loaded = Stream(BundleWriter()
                             .Add("tunedata", "guard", WriteParameters("first").GetPayload())
                             .Add("tunedata", "guard", WriteParameters("second").GetPayload())
                             .Add("defintro", "guard", TuningWriter().GetPayload()));
    // A name that is already held gives back the object that holds it, so the second payload is
    // dropped and "first" remains. The defintro loader has names of its own, and its "guard" is a
    // different object with an empty block.
    EXPECT_EQ(loaded->GetResources()[0], loaded->GetResources()[1]);
    EXPECT_EQ(DefIntroTuneDataLoader::DemandLoad("guard"_sym)->GetBlock(), nullptr);

    const RefPtr<TuningData> kept = TuningDataLoader::DemandLoad("guard"_sym);
    // This lets go of the last holder of the defintro data, while kept still holds the tuning
    // data.
    loaded.Reset();
    EXPECT_STREQ(GetTitle(*kept), "first");
    EXPECT_EQ(TuningDataLoader::Get().Find("guard"_sym), kept);
    EXPECT_EQ(DefIntroTuneDataLoader::Get().Find("guard"_sym), nullptr);

    // It may even outlive its loader.
    StopTuningDataLoader();
}

TEST_F(TuningDataTest, ReadsAnActorRecordToTheEndOfItsChunk)
{
    ChunkWriter out;
    out.BeginChunk("any", 9)
        .Text("Bob")
        .Text("Guard")
        .Floats({1, 2, 3, 4, 5, 6})
        .Text("east")
        .U8(0);
    WriteParameters("own").Write(out);
    // The text is more than the reader expects and has to be skipped with the rest of the chunk.
    // The 77 after the chunk shows that the input ends up exactly behind it.
    out.Text("ignored").EndChunk().U32(77);

    MemoryInput input(out);
    ActorData actor{.atMarker = true};
    EntityRecord record{.actor = &actor};
    ASSERT_TRUE(ReadActorRecord(record, input));
    EXPECT_TRUE(record.actorName == "Bob" && record.className == "Guard" &&
                actor.groupName == "east");
    // The record has three floats for each vector, and the fourth component becomes 0.
    EXPECT_EQ(actor.position, (Vec4{1, 2, 3, 0}));
    EXPECT_EQ(actor.rotation, (Vec4{4, 5, 6, 0}));
    EXPECT_TRUE(actor.atMarker) << "a zero leaves the flag alone";
    EXPECT_STREQ(GetTitle(*actor.properties), "own");
    EXPECT_EQ(input.ReadU32(), 77u);
}

TEST_F(TuningDataTest, SurvivesDamage)
{
    // Copying the title walks the text to its terminator, so a bad pointer would show. A truncated
    // payload may still load, as the cuts above do.
    ExpectLoaderSurvivesDamage(
        TuningDataLoader::Get(), WriteParameters("title").GetPayload(),
        [](RefCounted& data) { String{GetTitle(static_cast<TuningData&>(data))}; },
        Truncation::MayLoad);

    ChunkWriter out;
    ActorRecordWriter{.name = "bob", .className = "guard", .properties = WriteParameters("own")}
        .Write(out);
    ExpectSurvivesDamage(out, [](ResourceInput& input) {
        ActorData actor;
        EntityRecord record{.actor = &actor};
        return ReadActorRecord(record, input);
    });
}

}  // namespace
}  // namespace qelResource
