/*
 * Follows a singleton from Create to Destroy, for a plain class, a derived one and a
 * reference-counted one. Registry notes what Exists reports inside its constructor and destructor,
 * moments that a test can't observe from outside. For the counted class, Destroy gives up the
 * singleton's own reference, so the object lives on while another is held.
 */
#include "core/object/Singleton.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

class Registry : public Singleton<Registry, AllocKind::Misc> {
public:
    // Virtual, so that a derived instance is destroyed in full through its base.
    virtual ~Registry() { s_existedWhileDestroyed = Exists(); }

    int GetValue() const { return m_value; }
    virtual bool IsSpecial() const { return false; }

    // Both flags start with the answer that the test rejects, so the constructor and destructor
    // have to have written them.
    static inline bool s_existedWhileDestroyed = true;
    static inline bool s_existedWhileBuilt = true;

protected:
    explicit Registry(int value) : m_value(value) { s_existedWhileBuilt = Exists(); }

private:
    // Lets the base call the constructor, which is closed to other code.
    friend Singleton;

    int m_value;
};

class SpecialRegistry final : public Registry {
public:
    // Public, because the friendship granted in Registry is not inherited.
    explicit SpecialRegistry(int value) : Registry(value) {}
    bool IsSpecial() const override { return true; }
};

class CountedRegistry final : public RefCounted,
                              public Singleton<CountedRegistry, AllocKind::Misc> {
private:
    friend Singleton;

    CountedRegistry() = default;
};

class SingletonTest : public testing::Test {
protected:
    support::LeakCheck leaks;
};

TEST_F(SingletonTest, MakesOneInstanceAndEndsIt)
{
    EXPECT_FALSE(Registry::Exists());
    Registry::Create(7);
    ASSERT_TRUE(Registry::Exists());
    EXPECT_EQ(Registry::Get().GetValue(), 7);
    EXPECT_FALSE(Registry::Get().IsSpecial());
    // The instance is published only once its constructor is done, and withdrawn before its
    // destructor runs.
    EXPECT_FALSE(Registry::s_existedWhileBuilt);

    Registry::Destroy();
    EXPECT_FALSE(Registry::Exists());
    EXPECT_FALSE(Registry::s_existedWhileDestroyed);
    // With none, it does nothing.
    Registry::Destroy();
    EXPECT_FALSE(Registry::Exists());
}

TEST_F(SingletonTest, MakesAnInstanceOfADerivedClass)
{
    Registry::Create<SpecialRegistry>(3);
    EXPECT_TRUE(Registry::Get().IsSpecial());
    EXPECT_EQ(Registry::Get().GetValue(), 3);
    Registry::Destroy();
    EXPECT_FALSE(Registry::Exists());
}

TEST_F(SingletonTest, ACountedInstanceOutlivesDestroyWhileSomeoneHoldsIt)
{
    CountedRegistry::Create();
    EXPECT_EQ(CountedRegistry::Get().GetRefCount(), 1);
    WeakPtr<CountedRegistry> watch = &CountedRegistry::Get();
    {
        const RefPtr<CountedRegistry> held = &CountedRegistry::Get();
        CountedRegistry::Destroy();
        EXPECT_FALSE(CountedRegistry::Exists());
        // Two references before Destroy, the singleton's and this one; now just this one.
        EXPECT_EQ(held->GetRefCount(), 1);
        EXPECT_NE(watch, nullptr);
    }
    EXPECT_EQ(watch, nullptr);
}

}  // namespace
}  // namespace qelSys
