/*
 * Checks the two defaults that let a loader implement just one way of loading. SlicedLoader
 * supplies a context, and the inherited Load updates it to its end. WholeLoader supplies Load, and
 * the inherited context waits for the payload, then calls Load from Finish. Loaders are registered
 * with the StreamManager for as long as they live, so the fixture creates it before a test makes a
 * loader and destroys it afterwards.
 */
#include "files/resource/ResourceLoader.h"

#include "files/streams/StreamManager.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/MemoryInput.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

using namespace support;

struct Sum : RefCounted {
    uint32_t value = 0;
};

/// Adds one word of the payload to the sum with each update.
class SumContext final : public ResourceLoaderContext {
public:
    SumContext(ResourceInput& input, const ResourceLoader& loader)
        : m_input(input), m_loader(loader)
    {
    }

    LoadStatus Update() override
    {
        // The inherited Load marks the loader as synchronous while it drives the context, and
        // takes the mark back before it returns.
        EXPECT_TRUE(m_loader.IsSynchronous());
        m_sum->value += m_input.ReadU32();
        return m_input.HasMore() ? LoadStatus::Working : LoadStatus::Done;
    }
    RefPtr<RefCounted> Finish() override { return m_sum; }

private:
    ResourceInput& m_input;
    const ResourceLoader& m_loader;
    RefPtr<Sum> m_sum = MakeRef<Sum>(AllocKind::Misc);
};

struct SlicedLoader final : ResourceLoader {
    SlicedLoader() : ResourceLoader("animation") {}

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol&) override
    {
        return input.HasMore() ? MakeLoaderContext<SumContext>(AllocKind::Misc, input, *this)
                               : nullptr;
    }
};

struct WholeLoader final : ResourceLoader {
    WholeLoader() : ResourceLoader("whole") {}

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override
    {
        loadedName = name;
        input.Skip(input.GetRemaining());
        return MakeRef<Sum>(AllocKind::Misc);
    }

    Symbol loadedName;
};

class ResourceLoaderTest : public testing::Test {
protected:
    ResourceLoaderTest() { StreamManager::Create(); }
    ~ResourceLoaderTest() override { StreamManager::Destroy(); }

    const Symbol name = "door"_sym;
    // As a member it is constructed before the manager is created and destroyed after the manager
    // is gone, so the manager's memory is covered too.
    LeakCheck leaks;
};

TEST_F(ResourceLoaderTest, IsRegisteredUnderEightCharactersWhileItLives)
{
    {
        // Tags hold eight characters, so "animation" is found as "animatio".
        const SlicedLoader loader;
        EXPECT_EQ(StreamManager::Get().FindLoader("animatio"), &loader);
    }
    EXPECT_EQ(StreamManager::Get().FindLoader("animatio"), nullptr);
}

TEST_F(ResourceLoaderTest, TheDefaultLoadDrivesTheContextToItsEnd)
{
    SlicedLoader loader;
    MemoryInput input(ChunkWriter().U32(1).U32(20).U32(300));
    const RefPtr<RefCounted> sum = loader.Load(input, name);
    ASSERT_TRUE(sum);
    EXPECT_EQ(static_cast<Sum&>(*sum).value, 321u);

    // The input is used up, so CreateContext returns null, and Load answers with no resource.
    EXPECT_FALSE(loader.Load(input, name));
    EXPECT_FALSE(loader.IsSynchronous());
}

TEST_F(ResourceLoaderTest, TheDefaultContextWaitsForThePayloadAndNoMore)
{
    WholeLoader loader;
    MemoryInput input(Bytes(100));
    // The payload is the 60 bytes within the limit, not the 100 of the input: 59 arrived bytes
    // block the context and 60 are enough.
    input.PushLimit(60);
    const LoaderContextPtr context = loader.CreateContext(input, name);
    input.SetArrived(59);
    EXPECT_EQ(context->Update(), LoadStatus::Blocked);
    input.SetArrived(60);
    EXPECT_EQ(context->Update(), LoadStatus::Done);
    // Done means that the payload is there. Load has not run yet and is left to Finish.
    EXPECT_TRUE(loader.loadedName.IsEmpty());

    EXPECT_TRUE(context->Finish());
    EXPECT_EQ(loader.loadedName, name);
    // Load has consumed the payload, so a new context has nothing to wait for.
    EXPECT_EQ(loader.CreateContext(input, name)->Update(), LoadStatus::Done);
}

TEST_F(ResourceLoaderTest, AFinishedContextThatIsDroppedDoesNotLeakItsResource)
{
    FinishedLoaderContext context(MakeRef<Sum>(AllocKind::Misc));
    EXPECT_EQ(context.Update(), LoadStatus::Done);
}

}  // namespace
}  // namespace qelResource
