/*
 * Streams bundles of notes from a simulated disc or archive and checks which resources arrive and
 * what the console says. A bundle is an outer chunk that holds a symbol table and the resources.
 * NoteLoader reads the payloads that WriteNote lays out, and GetTitles reduces the resulting list
 * to names. A file that cannot be read gives no list, while a damaged resource is reported and
 * left out of a list that still exists. Streams share one buffer, so a later one waits until the
 * one that holds it is done or destroyed.
 */
#include "core/config/Settings.h"
#include "files/resource/ResourceInput.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/StreamFixture.h"

#include <gmock/gmock.h>

namespace qelResource {
namespace {

using namespace support;
using testing::ElementsAre;
using testing::HasSubstr;

/// A resource of one symbol and a counted run of bytes.
struct Note : RefCounted {
    std::string title;  ///< Its name, "=" and its symbol.
    std::string body;
};

class NoteLoader final : public ResourceLoader {
public:
    NoteLoader() : ResourceLoader("note") {}

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override
    {
        const RefPtr<Note> note = new Note;
        note->title = std::string(name.GetText()) + "=" + input.ReadSymbol().GetText();
        // A count beyond the payload fails the input, so null is returned below and the stream
        // leaves the note out, as it does with 'torn'.
        note->body.resize(input.ReadCount(1));
        input.Read(note->body.data(), static_cast<uint32_t>(note->body.size()));
        return input.HasFailed() ? nullptr : note;
    }
};

ChunkWriter WriteNote(std::string_view symbol, std::string_view body = {})
{
    return ChunkWriter()
        .Name(symbol)
        .U32(static_cast<uint32_t>(body.size()))
        .Raw(body.data(), body.size());
}

const Note& GetNote(const BigfileResourceList& list, uint32_t index)
{
    return static_cast<const Note&>(*list.GetResources()[index]);
}

// A null list gives no titles, just as an empty one does, so tests that must tell them apart check
// the pointer too.
std::vector<std::string> GetTitles(const BigfileResourceList* list)
{
    std::vector<std::string> titles;
    for (uint32_t i = 0; list && i < list->GetResources().GetCount(); ++i) {
        titles.push_back(GetNote(*list, i).title);
    }
    return titles;
}

/// One note, "hi=yes", whose body is "!". Dashes are padding.
Bytes GetSmallBundle()
{
    // clang-format off
    static constexpr char kBytes[] =
        "qelfile\0" "\x69\0\0\0" "\1\0\0\0"
        "anything" "\x1C\0\0\0" "\7\0\0\0" "\3\0" "--" "\0" "hi\0" "yes\0"  // The file's symbols.
        "note\0\0\0\0" "\x3D\0\0\0" "\0\0\0\0" "\1\0" "\0\0"                // Name and locale.
        "anything" "\x16\0\0\0" "\0\0\0\0" "\1\0" "--" "\2\0" "--"          // The note's symbols.
        "\x09\0\0\0" "----" "\0\0" "--" "\1\0\0\0" "!";                     // Size and payload.
    // clang-format on
    return Bytes(kBytes, std::end(kBytes) - 1);
}

class StreamLoaderTest : public testing::Test, public StreamFixture {
protected:
    // Offsets into GetSmallBundle, which has 105 bytes. The file's header takes 16 and its symbols
    // 28, so the note's chunk starts at 44, with its size behind the 8-byte tag at 52. The
    // payload's size is at 88 and the payload, aligned to 16, at 96. The size of 9 is 2 for the
    // symbol, 2 for padding, 4 for the count and 1 for the body.
    static constexpr size_t kFileSizeAt = 8, kVersionAt = 12, kResourceSizeAt = 52,
                            kPayloadSizeAt = 88;

    // Writes to the same file name with each call, so a test can stream one changed copy after
    // another.
    RefPtr<BigfileResourceList> StreamBytes(const Bytes& bytes) const
    {
        AddDiscFile("bytes.bg2", bytes);
        return StreamFile("bytes.bg2");
    }

    /// Its notes are far larger than the stream's buffer, and so is what lies between them.
    BundleWriter GetLargeBundle() const
    {
        return BundleWriter()
            .Add("note", "first", WriteNote("a", pattern))
            .Add("unknown", "skipped", WriteNote("b", pattern))
            .Add("note", "last", WriteNote("c", pattern));
    }

    const std::string pattern = MakePattern(700'001);
    // Registers itself in its constructor. The manager has to exist by then, which holds because
    // the StreamFixture base is constructed before the members.
    NoteLoader loader;
    host::ConsoleCapture console;
};

TEST_F(StreamLoaderTest, ReadsABundleSpelledOutInBytes)
{
    const auto loaded = StreamBytes(GetSmallBundle());
    // The name is index 1 of the file's symbols, "hi". The payload's index 0 goes through the
    // note's own table, which holds index 2 of the file's symbols, "yes".
    ASSERT_THAT(GetTitles(loaded), ElementsAre("hi=yes"));
    EXPECT_EQ(GetNote(*loaded, 0).body, "!");
    EXPECT_EQ(console.GetText(), "");
}

TEST_F(StreamLoaderTest, SkipsOtherLocalesSilentlyAndNamesATypeWithoutALoader)
{
    // English is the current locale, so the French "hello" is left out, while a resource without a
    // locale is loaded.
    const auto loaded = Stream(BundleWriter()
                                   .Add("note", "all", WriteNote("x"))
                                   .Add("note", "hello", WriteNote("bonjour"), "french")
                                   .Add("notebook", "other", WriteNote("y"))
                                   .Add("note", "hello", WriteNote("hello"), "english"));
    EXPECT_THAT(GetTitles(loaded), ElementsAre("all=x", "hello=hello"));
    // A tag that no loader reads is most likely a damaged one.
    EXPECT_EQ(console.GetText(), "RsrcMgr : *** Skipped resource notebook 'other' at offset 216 of "
                                 "chunk file streamed.bg2: no loader reads its type\n");
    console.Clear();
    // A bundle without resources still gives a list, though an empty one.
    EXPECT_TRUE(Stream(BundleWriter())->GetResources().IsEmpty());
    EXPECT_EQ(console.GetText(), "");
}

TEST_F(StreamLoaderTest, LoadsFromFileAndArchiveOverSlowAndShortReads)
{
    const Bytes bundle = GetLargeBundle().GetBytes();
    AddDiscFile("loose.bg2", bundle);
    // The disc holds the small bundle under the name that the archive uses for the large one. The
    // large one's titles below show that the archive comes first.
    AddDiscFile("packed.bg2", GetSmallBundle());
    ASSERT_TRUE(OpenArchive(ArchiveWriter().Add("other", {1}).Add("packed", bundle).GetBytes()));

    // The devices have no fault, late reads, reads cut short at 5000 bytes, and reads that are
    // both late and short.
    const host::StorageFaults devices[] = {
        {}, {.discDelay = 5}, {.maxReadSize = 5000}, {.discDelay = 2, .maxReadSize = 2048}};
    for (const host::StorageFaults& faults : devices) {
        for (const char* name : {"loose.bg2", "packed.bg2"}) {
            SCOPED_TRACE(testing::Message()
                         << name << " " << faults.discDelay << " " << faults.maxReadSize);
            Faults() = faults;
            const auto loaded = StreamFile(name);
            ASSERT_THAT(GetTitles(loaded), ElementsAre("first=a", "last=c"));
            EXPECT_TRUE(GetNote(*loaded, 0).body == pattern && GetNote(*loaded, 1).body == pattern);
        }
    }
}

TEST_F(StreamLoaderTest, TheManagerStepsAStreamThatTookTheBufferBeforeAnOlderOneOpened)
{
    AddDiscFile("loose.bg2", GetSmallBundle());
    ASSERT_TRUE(OpenArchive(ArchiveWriter().Add("packed", GetSmallBundle()).GetBytes()));
    Faults().discDelay = 5;
    const auto older = StreamManager::Get().OpenBigfile("loose.bg2");
    const auto newer = StreamManager::Get().OpenBigfile("packed.bg2");
    ASSERT_TRUE(older && newer);
    // Its opener steps it, and the manager does not step the older one meanwhile.
    constexpr int kEnoughUpdates = 1000;
    for (int i = 0; i < kEnoughUpdates && newer->GetState() == StreamLoader::State::Open; ++i) {
        newer->Update();
    }
    ASSERT_EQ(older->GetState(), StreamLoader::State::Open);
    ASSERT_NE(newer->GetState(), StreamLoader::State::Open);

    // From here the test steps neither stream itself. The manager has to finish the newer one,
    // which has the buffer, before the older one can go on. The bound on updates turns a stall
    // into a failed test instead of a hang.
    for (int i = 0; i < kEnoughUpdates && !older->IsFinished(); ++i) {
        StreamManager::Get().Update();
    }
    EXPECT_THAT(GetTitles(newer->GetResourceList()), ElementsAre("hi=yes"));
    EXPECT_THAT(GetTitles(older->GetResourceList()), ElementsAre("hi=yes"));
}

TEST_F(StreamLoaderTest, AReadErrorAnywhereFailsTheStream)
{
    const Bytes bundle = GetLargeBundle().GetBytes();
    // With three bodies of 700,001 bytes, these positions are the file's header, two places in the
    // first body and one in the last.
    for (const int32_t position : {0, 100'000, 600'000, 2'000'000}) {
        console.Clear();
        Faults().failReadsFrom = position;
        EXPECT_FALSE(StreamBytes(bundle)) << position;
        // Data that could not be read is not damaged.
        EXPECT_TRUE(console.GetText().ends_with(
            "RsrcMgr : *** Error loading chunk file bytes.bg2: Unable to read file\n"))
            << console.GetText();
        EXPECT_THAT(console.GetText(), testing::Not(HasSubstr("Damaged")));
    }
}

TEST_F(StreamLoaderTest, ATruncatedArchiveFailsTheStream)
{
    Bytes archive = ArchiveWriter().Add("packed", GetLargeBundle().GetBytes()).GetBytes();
    // The cut falls within the first note's body, so the archive still opens and the failure comes
    // while its file is streamed.
    archive.resize(500'000);
    ASSERT_TRUE(OpenArchive(archive));
    EXPECT_FALSE(StreamFile("packed.bg2"));
}

TEST_F(StreamLoaderTest, NamesWhatIsWrongWithAFile)
{
    // Byte 7 is the zero that ends the tag, so an 's' there makes a different tag. In the last
    // case both the file and its stated size are 12 bytes, less than the 16-byte header.
    const struct {
        size_t size, position;
        uint8_t value;
        const char* reason;
    } cases[] = {
        {105, 7, 's', "Invalid file header"},
        {105, kVersionAt, 0, "Invalid file version"},
        {12, kFileSizeAt, 12, "Invalid file header"},
    };
    for (const auto& [size, position, value, reason] : cases) {
        Bytes bytes = GetSmallBundle();
        bytes.resize(size);
        bytes[position] = value;
        console.Clear();
        EXPECT_FALSE(StreamBytes(bytes)) << reason;
        EXPECT_THAT(console.GetText(), HasSubstr(std::string("bytes.bg2: ") + reason + "\n"));
    }
    // A file that does not exist is refused on opening, before there is a stream to update.
    EXPECT_FALSE(StreamManager::Get().OpenBigfile("absent.bg2"));
}

TEST_F(StreamLoaderTest, SizesAreCutToTheirEnclosingChunk)
{
    // The resource's chunk would end 200 - 61 bytes past the file's; the payload's, which starts
    // at 96, past the resource's.
    const struct {
        size_t position;
        uint8_t size;
        const char* line;
    } cases[] = {
        {kFileSizeAt, 200, ""},
        {kResourceSizeAt, 8, ""},
        {kResourceSizeAt, 200,
         "RsrcMgr : *** Damaged resource note 'hi' at offset 44 of chunk file bytes.bg2: its size "
         "runs 139 bytes past its file, and is cut\n"},
        {kPayloadSizeAt, 200,
         "RsrcMgr : *** Damaged resource note 'hi' at offset 44 of chunk file bytes.bg2: a size "
         "that runs past its enclosing chunk, which cuts it, at offset 96\n"},
    };
    // Each position is the low byte of a little-endian size. An outer size of 200 is cut to the
    // real file without a message, and a resource size of 8, less than its own header, passes
    // silently too. The note arrives whole in all four cases, because a size that is too large is
    // cut to what encloses it.
    for (const auto& [position, size, line] : cases) {
        Bytes bytes = GetSmallBundle();
        bytes[position] = size;
        console.Clear();
        EXPECT_THAT(GetTitles(StreamBytes(bytes)), ElementsAre("hi=yes")) << position;
        EXPECT_EQ(console.GetText(), line) << position;
    }

    // A file shorter than its outer chunk ends where it ends, with the resource that it cuts.
    Bytes cut = GetSmallBundle();
    // The header still states 105 bytes, and the note's chunk ends there, one byte past the file.
    // The lost byte is the "!", so the count of 1 no longer fits. The note is told of twice, once
    // for its cut size and once for its failure.
    cut.pop_back();
    console.Clear();
    const auto loaded = StreamBytes(cut);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(GetTitles(loaded), ElementsAre());
    EXPECT_EQ(console.GetText(),
              "RsrcMgr : *** Damaged resource note 'hi' at offset 44 of chunk file bytes.bg2: its "
              "size runs 1 bytes past its file, and is cut\n"
              "RsrcMgr : *** Damaged resource note 'hi' at offset 44 of chunk file bytes.bg2\n");
}

TEST_F(StreamLoaderTest, ADamagedSymbolTableIsNamedButFailsNothing)
{
    constexpr size_t kSymbolCountAt = 32;
    Bytes miscounted = GetSmallBundle();
    // The table now states nine symbols but holds three. The ones that the note uses are read
    // before the table runs out.
    miscounted[kSymbolCountAt] = 9;
    EXPECT_THAT(GetTitles(StreamBytes(miscounted)), ElementsAre("hi=yes"));

    Bytes cut = GetSmallBundle();
    // 20 bytes are the file's header and the first half of the symbol chunk's tag.
    cut.resize(20);
    cut[kFileSizeAt] = 20;
    // The console is not cleared between the two files, so each of them accounts for one of the
    // two equal messages below.
    const auto loaded = StreamBytes(cut);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(GetTitles(loaded), ElementsAre());
    // The table begins after the file's own header.
    EXPECT_EQ(console.GetText(),
              "RsrcMgr : *** Damaged symbol table at offset 16 of chunk file bytes.bg2\n"
              "RsrcMgr : *** Damaged symbol table at offset 16 of chunk file bytes.bg2\n");
}

TEST_F(StreamLoaderTest, ASymbolPastItsTableIsReadAsNoNameAndNamedOnce)
{
    constexpr uint16_t kPastTheTable = 7;
    const auto loaded =
        Stream(BundleWriter()
                   .Add("note", "odd", ChunkWriter().U16(kPastTheTable).U16(kPastTheTable).U32(0))
                   .Add("note", "whole", WriteNote("y")));
    // The bad index does not cost the note: it loads with an empty symbol, and the note behind it
    // is not affected.
    EXPECT_THAT(GetTitles(loaded), ElementsAre("odd=", "whole=y"));
    // Its note has no symbols of its own. Its header ends at 72, its names at 76, its empty
    // string table at 96 and its payload's size at 100, and the payload is aligned to 112. The
    // second index is past the table too, and not told again.
    EXPECT_EQ(console.GetText(),
              "RsrcMgr : *** Damaged resource note 'odd' at offset 56 of chunk file streamed.bg2: "
              "a symbol index past its table, read as no name, at offset 112\n");

    // The resource's own name is told of too, though it is then no name.
    constexpr size_t kResourceNameAt = 60;
    Bytes unnamed = GetSmallBundle();
    // This is the low byte of the name's index, which follows the note's 16-byte header at 44. The
    // file's symbols have the indexes 0 to 2, so 7 is past them.
    unnamed[kResourceNameAt] = kPastTheTable;
    console.Clear();
    EXPECT_THAT(GetTitles(StreamBytes(unnamed)), ElementsAre("=yes"));
    EXPECT_EQ(console.GetText(),
              "RsrcMgr : *** Damaged resource note '' at offset 44 of chunk file bytes.bg2: a "
              "symbol index past its table, read as no name, at offset 60\n");
}

TEST_F(StreamLoaderTest, ADamagedResourceIsNamedAndLeftOut)
{
    // The torn note states a body of 99 bytes and has none, so NoteLoader returns null. The next
    // note still loads, so the failure stays within its chunk.
    const auto loaded = Stream(BundleWriter()
                                   .Add("note", "torn", ChunkWriter().Name("x").U32(99))
                                   .Add("note", "whole", WriteNote("y")));
    EXPECT_THAT(GetTitles(loaded), ElementsAre("whole=y"));
    EXPECT_EQ(console.GetText(),
              "RsrcMgr : *** Damaged resource note 'torn' at offset 60 of chunk file "
              "streamed.bg2\n");
}

TEST_F(StreamLoaderTest, SurvivesDamage)
{
    ExpectSurvivesDamage(GetSmallBundle(), [&](const Bytes& bytes) {
        // A cut file can give a list that is not null but has no notes. A copy counts as loaded
        // when a title comes through, so a truncated one passes if it loses its note.
        return !GetTitles(StreamBytes(bytes)).empty();
    });
}

TEST_F(StreamLoaderTest, StreamsTakeTurnsWithTheBuffer)
{
    AddDiscFile("large.bg2", GetLargeBundle().GetBytes());
    AddDiscFile("small.bg2", GetSmallBundle());
    ExpectNoLeaks([] {
        StreamManager& manager = StreamManager::Get();
        auto first = manager.OpenBigfile("large.bg2");
        const auto second = manager.OpenBigfile("small.bg2");
        // The first stream has the buffer as soon as it works on a resource. Until then the second
        // one's updates return false and leave it in its Open state.
        while (!first->GetContext()) {
            manager.Update();
            EXPECT_FALSE(second->Update());
        }
        EXPECT_EQ(second->GetState(), StreamLoader::State::Open);

        // Destroying the stream in the middle of a resource has to free its context and give up
        // the buffer. The leak check covers the former, and the loop below ends only if the latter
        // happens.
        first.reset();
        while (!second->IsFinished()) {
            manager.Update();
        }
        EXPECT_EQ(second->GetResourceList()->GetResources().GetCount(), 1u);
        EXPECT_FALSE(manager.Update());
    });
}

TEST_F(StreamLoaderTest, TheFirstLoaderOfATagAnswers)
{
    {
        const NoteLoader second;
        // The fixture's loader was registered first and goes on answering, although second has the
        // same tag.
        EXPECT_EQ(StreamManager::Get().FindLoader("note"), &loader);
    }
    EXPECT_EQ(StreamManager::Get().DemandLoad("lost"_sym, loader), nullptr);
    EXPECT_THAT(console.GetText(),
                HasSubstr("DemandLoad() failed.  ResourceType note, ResourceName lost\n"));
}

/// Is blocked once, then works for a slice of 2 ms, then is done.
class SlowLoader final : public ResourceLoader {
public:
    SlowLoader() : ResourceLoader("slowtype") {}

    LoaderContextPtr CreateContext(ResourceInput&, const Symbol&) override
    {
        return MakeLoaderContext<Context>(AllocKind::Misc);
    }

private:
    struct Context final : ResourceLoaderContext {
        LoadStatus Update() override
        {
            // The second call is the slice of work, a 500th of a second long, and the one that
            // sets the step name. The first and third return at once.
            if (++calls == 2) {
                SetLoaderStepName(":Work");
                host::WaitCycles(host::kCyclesPerSecond / 500);
                return LoadStatus::Working;
            }
            return calls == 1 ? LoadStatus::Blocked : LoadStatus::Done;
        }
        RefPtr<RefCounted> Finish() override { return nullptr; }

        int calls = 0;
    };
};

TEST_F(StreamLoaderTest, ReportsWhatTheSettingsAskFor)
{
    CreateSettings();
    Settings::Get().SetInt("verbosetrace"_sym, 1);
    // The slice takes 2000 us and the wait in the loop 3000 us, so both exceed these limits and
    // are reported.
    Settings::Get().SetInt("MaxStreamLoaderUpdateTime"_sym, 1000);
    Settings::Get().SetInt("MaxStreamLoaderBlockTime"_sym, 1000);
    // Declared before the stream and so destroyed after it, which keeps the loader registered
    // while the stream uses its context.
    const SlowLoader slow;
    AddDiscFile("slow.bg2",
                BundleWriter().Add("slowtype", "snail", WriteNote("x", "12")).GetBytes());

    const auto stream = StreamManager::Get().OpenBigfile("slow.bg2");
    while (!stream->IsFinished()) {
        // False means that the stream cannot go on for now, so 3 ms pass before the next try. This
        // is the time reported as blocked.
        if (!stream->Update()) {
            host::WaitCycles(host::kCyclesPerSecond * 3 / 1000);
        }
    }
    DestroySettings();

    // The line about blocking bears the step name ":Work" too, so it is written after the second
    // update, which ends the wait and sets that name. The two dots in "30.." and "20.." stand for
    // the last digits, so the times may be up to 99 us longer than 3 ms and 2 ms.
    EXPECT_THAT(
        console.GetText(),
        testing::MatchesRegex(".*Bigfile 'slow.bg2' streaming start\n"
                              ".*#begin slowtype: snail\n"
                              ".*Context::Update 'slowtype:Work' for 'snail' blocked for 30..us\n"
                              ".*Context::Update 'slowtype:Work' for 'snail' took 20..us\n"
                              ".*#end slowtype: snail\n"
                              ".*Bigfile 'slow.bg2' streaming done:\n"
                              ".*slowtype +1 +10 +10 +20.. .* 20..  snail\n"));
}

}  // namespace
}  // namespace qelResource
